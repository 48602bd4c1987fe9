#pragma once
// A white mist raised by a coverage mask (see PixelRoutines::mist_8_8888).
#include <algorithm>

#include "core/Types.h"

namespace vosk {

// The mist never gets more than half opaque.
constexpr u32 kMistLimit = 127;
// Strengths at or past this one raise any covered pixel to the limit at once; clamping to it
// keeps every product within 16 x 16 bits.
constexpr u32 kMistStrongest = kMistLimit << 9;

// One pixel: where the mask byte a is not 0 the pixel turns white and its alpha gains
// (a x strength) >> 9, up to the limit.
inline u32 MistPixel(u32 pixel, u32 a, u32 strength) {
    const u32 gain = (a * std::min(strength, kMistStrongest)) >> 9;
    const u32 mist = std::min((pixel >> 24) + gain, kMistLimit);
    return a != 0 ? (mist << 24) | 0xFFFFFFu : pixel;
}

// A row through the active layer of pixel routines.
void MistRow(u8* dst, const u8* mask, i32 count, u32 strength);

}  // namespace vosk
