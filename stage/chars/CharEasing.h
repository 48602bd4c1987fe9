#pragma once
// The shape of a timed character move: how far along its way a layer is at a fraction t of the
// move's time, per easing mode, and the opacity of a fade at that time.
#include "core/Types.h"

namespace vosk {

enum CharEasing : i32 { kEaseLinear = 0, kEaseAccelerate = 1, kEaseDecelerate = 2 };

// Share of the distance covered at t (0..1); unknown modes are linear.
double EasedShare(i32 mode, double t);
// start + trunc(share * (target - start)), truncated toward zero.
i32 EasedPosition(i32 start, i32 target, i32 mode, double t);
// Fades are always linear in time.
i32 FadedAlpha(i32 startAlpha, i32 endAlpha, double t);
// elapsed / duration capped at 1; a duration of 0 counts as finished.
double MoveFraction(u32 elapsed, u32 duration);

}  // namespace vosk
