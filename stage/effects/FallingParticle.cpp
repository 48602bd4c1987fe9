/*
 * Moves one falling particle in 16.16 fixed point, derives its drawn pixel position, remembers the
 * previous one and retires the particle once it passes the far edge.
 */
#include "stage/effects/FallingParticle.h"

#include <algorithm>
#include <limits>

namespace vosk {

namespace {

i32 Advance(i32 value, i64 step) {
    const i64 moved = static_cast<i64>(value) + step;
    return static_cast<i32>(
        std::clamp<i64>(moved, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()));
}

}  // namespace

void FallingParticle::Move(i32 dt, i32 screenWidth, i32 screenHeight) {
    // Drift and speed are multiplied by dt in 64 bits before Advance clamps the sum.
    const i64 driftStep = static_cast<i64>(driftRight ? drift : -drift) * dt;
    const i64 speedStep = static_cast<i64>(speed) * dt;
    if (sideways) {
        fx = Advance(fx, speedStep);
        fy = Advance(fy, driftStep);
    } else {
        fx = Advance(fx, driftStep);
        fy = Advance(fy, speedStep);
    }
    // Division truncates toward zero, as the drawing position is defined.
    const i32 newX = fx / 65536 - 50;
    const i32 newY = fy / 65536 - 30;
    // The previous position changes only when the drawn pixel changes, so prevX and prevY hold the
    // last different position.
    if (newX == x && newY == y) return;
    prevX = x;
    prevY = y;
    x = newX;
    y = newY;
    if (sideways ? x >= screenWidth : y >= screenHeight) active = false;
}

}  // namespace vosk
