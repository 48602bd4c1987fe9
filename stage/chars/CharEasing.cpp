/*
 * Turns a fraction t of a move's time into a share of its distance per easing mode, an integer
 * position and a linear fade opacity; MoveFraction yields the capped t these take.
 */
#include "stage/chars/CharEasing.h"

#include <algorithm>

namespace vosk {

double EasedShare(i32 mode, double t) {
    const double u = 1.0 - t;
    // Accelerate mirrors decelerate about t = 0.5: at t = 0.5 it gives 0.25 where decelerate gives
    // 0.75.
    if (mode == kEaseAccelerate) return 1.0 - (2.0 * u - u * u);
    if (mode == kEaseDecelerate) return 2.0 * t - t * t;
    return t;
}

i32 EasedPosition(i32 start, i32 target, i32 mode, double t) {
    const double distance = static_cast<double>(target) - static_cast<double>(start);
    // The distance is taken in doubles so target - start cannot overflow; 10 to 20 at share 0.25
    // gives 10 + trunc(2.5) = 12.
    return static_cast<i32>(start + static_cast<i64>(EasedShare(mode, t) * distance));
}

i32 FadedAlpha(i32 startAlpha, i32 endAlpha, double t) {
    return startAlpha + static_cast<i32>(t * static_cast<double>(endAlpha - startAlpha));
}

double MoveFraction(u32 elapsed, u32 duration) {
    if (duration == 0) return 1.0;
    return std::min(1.0, static_cast<double>(elapsed) / static_cast<double>(duration));
}

}  // namespace vosk
