#pragma once
// "Rain": two hundred thin streaks falling at a slant, drawn as lines of a pale blue;
// "RainH" drives them sideways across the screen and copes with long pauses between frames.
// A streak's strength is fixed when it is spawned, so the fade-in shows as fainter streaks.
#include <array>
#include <optional>
#include <vector>

#include "core/Rect.h"
#include "stage/effects/ScreenEffect.h"
#include "stage/effects/StreakRaster.h"

namespace vosk {

class SERain : public ScreenEffect {
  public:
    static constexpr size_t kStreaks = 200;
    static constexpr u32 kColour = 0xEBEBFF;

    struct Streak {
        i32 x = 0, y = 0;
        i32 dx = 0, dy = 0;
        i32 alpha = 0;
        Rect drawn;
    };

    explicit SERain(const EffectServices& services, bool sideways = false);
    void Update(u32 now) override;
    void FadeOut() override;
    std::string GetClassName() const override { return sideways_ ? "SERainH" : "SERain"; }
    const std::array<Streak, kStreaks>& Streaks() const { return streaks_; }
    i32 Opacity() const { return opacity_; }

  private:
    // Ticks to step (0 possible for sideways rain), or nothing to skip this update.
    std::optional<i32> TakeTicks(u32 now);
    void Spawn(Streak& streak, bool anywhere);
    // Queues the streak's line when both its ends lie on the screen, and records where.
    void Draw(Streak& streak);
    // Marks the rectangles drawn last to be composed again; with forget they are emptied.
    void InvalidateDrawn(bool forget);

    bool sideways_;
    std::array<Streak, kStreaks> streaks_;
    i64 lastTime_ = -1;
    i32 fadeCounter_ = 0;
    i32 opacity_ = 0;
    i32 drawnBefore_ = 0;
    std::vector<RasterLine> toDraw_;
    StreakRaster raster_;
};

}  // namespace vosk
