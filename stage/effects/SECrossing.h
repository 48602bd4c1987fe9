#pragma once
// "Crossing": a level-crossing signal. Two lamps light in turn every half second, each change
// ringing the bell; the bell swells in at the start and, on a fade-out request, dies away while
// the lamps keep flashing. The effect never ends by itself.
#include <array>
#include <memory>

#include "core/Rect.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class SECrossing : public ScreenEffect {
  public:
    static constexpr i32 kTicksPerLamp = 50;
    // Where each lamp picture goes: what is drawn, cleared and composed again.
    static constexpr std::array<Rect, 2> kLamps = {Rect{620, 180, 800, 331},
                                                   Rect{584, 331, 748, 471}};

    explicit SECrossing(const EffectServices& services);
    void Update(u32 now) override;
    void FadeOut() override;
    std::string GetClassName() const override { return "SECrossing"; }

    i32 LitLamp() const { return lit_; }
    i32 Volume() const { return volume_; }

  private:
    void SwitchLamps(ImageSurface* target);

    i64 lastTime_ = -1;
    i32 phase_ = -1;
    i32 lit_ = 1;
    i32 fadeCounter_ = 0;
    i32 clock_ = 0;
    i32 volume_ = 0;
    i32 heldVolume_ = 0;
    std::array<std::unique_ptr<EffectSound>, 2> bells_;
    std::array<ImageSurface, 2> lamps_;
};

}  // namespace vosk
