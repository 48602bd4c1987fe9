/*
 * Shared timing for the particle effects. TakeTicks gates updates on the drawing interval,
 * StepFade turns the growing tick counter into an opacity ramp, and FinishWhenFaded ends the
 * effect once a fade-out has fallen below 1.
 */
#include "stage/effects/ParticleEffect.h"

#include <algorithm>
#include <cstdlib>

namespace vosk {

void ParticleEffect::FadeOut() {
    if (StopRequested()) return;
    ScreenEffect::FadeOut();
    // Resetting the counter makes the fall begin as slowly as the climb did.
    fadeCounter_ = 0;
}

i32 ParticleEffect::TakeTicks(u32 now) {
    // The first update always draws: held to the drawing interval, its single tick would never
    // reach an interval above 1 and the effect would never start.
    i64 dt = 1;
    if (lastTime_ >= 0) {
        // Taking the absolute difference keeps dt positive if the clock goes backwards.
        dt = std::llabs(static_cast<i64>(now) - lastTime_);
        if (dt == 0 || dt < Services().DrawInterval()) return 0;
    }
    lastTime_ = now;
    return static_cast<i32>(std::min<i64>(dt, 1 << 20));
}

std::optional<i32> ParticleEffect::TakeCappedTicks(u32 now) {
    constexpr i32 kLongestStep = 20;
    const i32 dt = TakeTicks(now);
    if (dt == 0) return std::nullopt;
    return dt > kLongestStep ? Services().DrawInterval() : dt;
}

void ParticleEffect::StepFade(i32 dt) {
    // The opacity moves by counter / 16 each step, so the ramp speeds up: with dt 1, steps 1 to 15
    // move nothing and step 16 moves 1. The fall stops at -1 and the climb at 256.
    fadeCounter_ = static_cast<i32>(std::min<i64>(static_cast<i64>(fadeCounter_) + dt, 1 << 24));
    if (StopRequested())
        opacity_ = std::max(opacity_ - (fadeCounter_ >> 4), -1);
    else
        opacity_ = std::min(256, opacity_ + (fadeCounter_ >> 4));
}

void ParticleEffect::FinishWhenFaded() {
    if (StopRequested() && opacity_ < 1) Finish();
}

void ParticleEffect::LoadSizes(const std::string& prefix) {
    static const char* const kSuffixes[] = {"S.png", "M.png", "L.png"};
    for (size_t i = 0; i < pictures_.size(); ++i)
        Services().LoadPicture(&pictures_[i], prefix + kSuffixes[i], true);
}

const ImageSurface& ParticleEffect::Picture(i32 size) const {
    // A size outside 0..2 takes the nearest picture.
    return pictures_[static_cast<size_t>(std::clamp(size, 0, 2))];
}

}  // namespace vosk
