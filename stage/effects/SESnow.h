#pragma once
// "Snow": fifty flakes of three sizes falling with a sideways drift over the whole screen.
#include <array>
#include <vector>

#include "stage/effects/FallingParticle.h"
#include "stage/effects/ParticleEffect.h"

namespace vosk {

class SESnow : public ParticleEffect {
  public:
    static constexpr size_t kFlakes = 50;

    explicit SESnow(const EffectServices& services);
    void Update(u32 now) override;
    std::string GetClassName() const override { return "SESnow"; }
    const std::array<FallingParticle, kFlakes>& Flakes() const { return flakes_; }

  protected:
    // Turns every flake sideways: new flakes enter at the left edge and cross the screen, and
    // all fifty are placed anew.
    void BlowSideways();
    virtual void DrawFlake(ImageSurface* target, const ImageSurface& picture, i32 x, i32 y);

  private:
    void Spawn(FallingParticle& flake, bool anywhere);
    void StepFlake(FallingParticle& flake, i32 dt, ImageSurface* target);
    // Empties the surface: whole the first time, then where flakes were drawn.
    void ClearDrawn(ImageSurface* target);

    std::array<FallingParticle, kFlakes> flakes_;
    bool sideways_ = false;
    bool cleared_ = false;
    std::vector<Rect> drawn_;
};

// "SnowH": the fifty flakes of "Snow" blown sideways across the screen.
class SESnowH : public SESnow {
  public:
    explicit SESnowH(const EffectServices& services);
    std::string GetClassName() const override { return "SESnowH"; }
};

}  // namespace vosk
