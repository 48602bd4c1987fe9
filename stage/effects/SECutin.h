#pragma once
// "Cutin": a picture slides in from one side of the screen, speeding up as it goes, rings its
// sound when it arrives at the left edge, holds, then slides on and is wiped away. The speed's
// sign picks the side (0 or more: from the left), its size the acceleration; the count is the
// hold in ticks (negative: until a fade-out request or a system panel opens).
#include <memory>
#include <string>

#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class SECutin : public ScreenEffect {
  public:
    enum class Phase { kSlideIn, kHold, kSlideOut, kDone };
    // Ticks between two steps of the slide.
    static constexpr i32 kStepTicks = 4;

    SECutin(const EffectServices& services, const std::string& name, i32 count, i32 speed);
    void Update(u32 now) override;
    void FadeOut() override;
    bool EndsOnSceneRequest() const override { return true; }
    std::string GetClassName() const override { return "SECutin"; }

    Phase GetPhase() const { return phase_; }
    i32 X() const { return x_; }
    i32 Top() const { return top_; }
    double Velocity() const { return velocity_; }
    const std::string& SoundName() const { return soundName_; }

  private:
    void SlideIn(ImageSurface* target);
    void SlideOut(ImageSurface* target);
    void Arrive();
    // Copies the picture's columns [from, to) to screen column x of its band.
    void DrawColumns(ImageSurface* target, i32 from, i32 to, i32 x) const;
    void Advance();

    bool fromLeft_;
    ImageSurface picture_;
    std::string soundName_;
    std::unique_ptr<EffectSound> sound_;
    i32 width_ = 0, height_ = 0;
    i32 top_ = 0, bottom_ = 0;
    i32 x_ = 0, prevX_ = 0;
    i32 hold_ = 0;
    double speedFactor_ = 1.5;
    double velocity_ = 2.0;
    Phase phase_ = Phase::kSlideIn;
    i64 lastTime_ = -1;
    i32 clock_ = 0;
};

}  // namespace vosk
