/*
 * A mutex-guarded volume fade: the start methods and RampTo set direction, step and target and
 * clear done_; Step moves current_ by step_ until it reaches or passes target_, and Finish jumps
 * there. While done_ is set, Step returns current_ unchanged.
 */
#include "sound/SoundFade.h"

#include <algorithm>
#include <cstdlib>

namespace vosk {

void SoundFade::StartRising(i32 from, i32 target, i32 step) {
    std::lock_guard lock(mutex_);
    falling_ = false;
    // A step of -5 becomes 5 and 0 becomes 1, so a started fade always has a step that moves it.
    step_ = std::max(std::abs(step), 1);
    current_ = from;
    target_ = target;
    done_ = current_ == target_;
}

void SoundFade::StartFalling(i32 from, i32 step) {
    std::lock_guard lock(mutex_);
    falling_ = true;
    step_ = -std::max(std::abs(step), 1);
    current_ = from;
    target_ = 0;
    done_ = current_ == 0;
}

bool SoundFade::RampTo(i32 target, i32 idleFrom) {
    std::lock_guard lock(mutex_);
    // An idle fade starts from the volume heard, not the value it last ended on.
    if (done_) current_ = idleFrom;
    if (target_ == target && current_ == target) return false;
    target_ = target;
    falling_ = target < current_;
    step_ = falling_ ? -1 : 1;
    done_ = false;
    return true;
}

void SoundFade::SetTarget(i32 target) {
    std::lock_guard lock(mutex_);
    target_ = target;
    if (falling_ && current_ > target) current_ = target;
}

void SoundFade::MarkDone() {
    std::lock_guard lock(mutex_);
    done_ = true;
}

i32 SoundFade::Finish() {
    std::lock_guard lock(mutex_);
    if (!done_) {
        current_ = target_;
        done_ = true;
    }
    return current_;
}

i32 SoundFade::Step() {
    std::lock_guard lock(mutex_);
    if (done_) return current_;
    current_ += step_;
    // Falling from 10 by -3 gives 7, 4, 1, then -2, which is clamped to 0 and ends the fade.
    if ((falling_ && current_ <= target_) || (!falling_ && current_ >= target_)) {
        current_ = target_;
        done_ = true;
    }
    return current_;
}

bool SoundFade::IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool SoundFade::IsFalling() const {
    std::lock_guard lock(mutex_);
    return falling_;
}

i32 SoundFade::Current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

i32 SoundFade::Target() const {
    std::lock_guard lock(mutex_);
    return target_;
}

}  // namespace vosk
