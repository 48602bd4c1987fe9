#pragma once
// The clock and fade shared by the particle effects: the ticks since the last drawn frame, and
// an opacity that climbs from 0 to 256 and, after a fade-out request, falls until the effect
// ends. Both ramps start slowly and speed up, as the counter behind them grows.
#include <array>
#include <memory>
#include <optional>

#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class ParticleEffect : public ScreenEffect {
  public:
    using ScreenEffect::ScreenEffect;

    // The first call starts the fade-out; later ones change nothing.
    void FadeOut() override;
    i32 Opacity() const { return opacity_; }

  protected:
    // Ticks to step this update, or 0 to skip it (same tick, or sooner than the drawing
    // interval); the first update steps one tick
    // whatever the interval. A positive answer moves lastTime to now.
    i32 TakeTicks(u32 now);
    // As TakeTicks, but a step longer than 20 ticks (a pause, a dragged window) counts as the
    // drawing interval, so the particles do not jump; with an interval of 0 that update draws
    // them where they stand. Nothing when the update is skipped.
    std::optional<i32> TakeCappedTicks(u32 now);
    // Advances the fade by dt ticks.
    void StepFade(i32 dt);
    // Ends the effect once a requested fade-out has reached nothing.
    void FinishWhenFaded();
    i32 FadeCounter() const { return fadeCounter_; }
    // The small, medium and large pictures "<prefix>S.png", "M.png", "L.png".
    void LoadSizes(const std::string& prefix);
    const ImageSurface& Picture(i32 size) const;

  private:
    i64 lastTime_ = -1;
    i32 fadeCounter_ = 0;
    i32 opacity_ = 0;
    std::array<ImageSurface, 3> pictures_;
};

}  // namespace vosk
