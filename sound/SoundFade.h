#pragma once
// The volume ramp of one streaming buffer, in percent: a direction, a signed step per fade step,
// a target and the current value. The player's feeder steps it; the main thread starts, retargets
// and finishes it. Every operation is atomic as a whole.
#include <mutex>

#include "core/Types.h"

namespace vosk {

class SoundFade {
  public:
    // Rising from `from` to `target` by `step` percent per step (at least 1).
    void StartRising(i32 from, i32 target, i32 step);
    // Falling from `from` to 0 by `step` percent per step (at least 1).
    void StartFalling(i32 from, i32 step);
    // A one-percent ramp towards `target`, from the running fade's value or, when none runs,
    // from `idleFrom` (the volume heard); false (nothing changes) when neither the target nor the
    // current value differs from it.
    bool RampTo(i32 target, i32 idleFrom);
    // Marks the fade as not running, keeping its values.
    void MarkDone();
    // A new target for the running fade. While falling, a target below the current value takes
    // the current value down to it at once.
    void SetTarget(i32 target);
    // Ends the fade at its target; returns the value to apply.
    i32 Finish();
    // One step; returns the new current value. Reaching or passing the target ends the fade there.
    i32 Step();

    bool IsDone() const;
    bool IsFalling() const;
    i32 Current() const;
    i32 Target() const;

  private:
    mutable std::mutex mutex_;
    bool falling_ = false;
    i32 step_ = 0;
    i32 target_ = 100;
    i32 current_ = 100;
    bool done_ = true;
};

}  // namespace vosk
