#pragma once
// "Snow2" and its sideways variants: a script-chosen number of particles from script-chosen
// pictures at a script-chosen speed, clearing every frame (negative speed) or leaving fading
// trails. "Snow2H" particles cross from the left; "Snow2HR" draws them mirrored through the
// screen's centre, so they come from the right and rise.
#include <memory>
#include <vector>

#include "stage/effects/FallingParticle.h"
#include "stage/effects/ParticleEffect.h"
#include "stage/effects/TrailFader.h"

namespace vosk {

class SESnow2 : public ParticleEffect {
  public:
    enum class Way { kFalling, kSideways, kSidewaysReversed };

    SESnow2(const EffectServices& services, const std::string& prefix, i32 count, i32 speed,
            Way way = Way::kFalling);
    void Update(u32 now) override;
    std::string GetClassName() const override;
    [[nodiscard]] bool AdoptRequest(const EffectRequest& request) override;

    const std::string& GetImagePrefix() const { return prefix_; }
    i32 GetCount() const { return count_; }
    i32 GetMode() const { return speed_; }
    void SetCount(i32 count) { count_ = count; }
    i32 LiveCount() const { return liveCount_; }
    const std::vector<FallingParticle>& Particles() const { return particles_; }

  private:
    void Spawn(FallingParticle& particle, bool anywhere);
    void StepParticle(FallingParticle& particle, i32 dt, ImageSurface* target);
    void AddParticle();

    std::string prefix_;
    i32 count_;
    i32 liveCount_ = 0;
    i32 speed_;
    bool keepTrails_;
    Way way_;
    std::vector<FallingParticle> particles_;
    TrailFader trails_{kEffectScreenWidth, kEffectScreenHeight};
};

}  // namespace vosk
