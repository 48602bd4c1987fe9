#pragma once
// The C runtime's 15-bit random numbers: the linear congruential generator with multiplier
// 214013 and increment 2531011, answering bits 16..30 of the state (0 to 32767). Effects and
// animators draw from one they are handed, so a test can seed its own and get the same numbers
// every run.
#include "core/Types.h"

namespace vosk {

class CrtRandom {
  public:
    static constexpr i32 kMax = 0x7FFF;

    explicit CrtRandom(u32 seed = 1) : state_(seed) {}

    void Seed(u32 seed) { state_ = seed; }
    // The next number, 0 to kMax.
    i32 Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<i32>((state_ >> 16) & kMax);
    }

  private:
    u32 state_;
};

}  // namespace vosk
