#pragma once
// One snow flake, petal or sideways particle: a 16.16 fixed-point position moved each update by
// its speed along its way and its drift across it, drawn 50 pixels up and left of that point.
#include "core/Types.h"

namespace vosk {

struct FallingParticle {
    bool active = false;
    i32 x = 0, y = 0;
    i32 prevX = 0, prevY = 0;
    i32 size = 0;
    i32 fx = 0, fy = 0;
    bool driftRight = false;
    bool sideways = false;
    i32 drift = 0;
    i32 speed = 0;
    bool reversed = false;
    i32 alpha = 255;

    // Moves by dt ticks; the particle goes inactive once it leaves past the far edge (bottom,
    // or right when sideways). Positions saturate instead of wrapping on a long pause.
    void Move(i32 dt, i32 screenWidth, i32 screenHeight);
};

}  // namespace vosk
