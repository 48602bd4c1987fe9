#pragma once
// "Firefly": a script-chosen number of lights, each gliding along a smooth random curve that
// reaches half a screen beyond every edge, brightening over the first quarter of its path and
// dimming over the last, then setting off on a new curve at a pace that wanders from path to
// path.
#include <array>
#include <vector>

#include "stage/effects/ParticleEffect.h"

namespace vosk {

struct Firefly {
    static constexpr size_t kControlPoints = 7;

    bool active = false;
    i32 alpha = 0;
    i32 size = 0;
    i32 pathTime = 1;
    i32 elapsed = 0;
    i32 x = 0, y = 0;
    std::array<double, kControlPoints> curveX{};
    std::array<double, kControlPoints> curveY{};

    // Places the light at t (0 to 1) of its curve, with the strength of that point of the path.
    void Evaluate(double t);
};

class SEFirefly : public ParticleEffect {
  public:
    SEFirefly(const EffectServices& services, const std::string& prefix, i32 count, i32 speed);
    void Update(u32 now) override;
    std::string GetClassName() const override { return "Firefly"; }
    [[nodiscard]] bool AdoptRequest(const EffectRequest& request) override;

    const std::string& GetImagePrefix() const { return prefix_; }
    i32 GetCount() const { return count_; }
    i32 GetMode() const { return duration_; }
    void SetCount(i32 count) { count_ = count; }
    i32 LiveCount() const { return liveCount_; }
    const std::vector<Firefly>& Lights() const { return lights_; }

  private:
    void StartPath(Firefly& light, i32 baseTime);
    void Step(Firefly& light, i32 dt);

    std::string prefix_;
    i32 count_;
    i32 liveCount_ = 0;
    i32 duration_;
    std::vector<Firefly> lights_;
};

}  // namespace vosk
