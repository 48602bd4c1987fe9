#pragma once
// A white mist raised by coverage masks laid over each other (see PixelRoutines::mistSum_8_8888).
#include <algorithm>
#include <iterator>

#include "core/Types.h"

namespace vosk {

// The mist never gets more than half opaque.
constexpr u32 kMistLimit = 127;
// Strengths at or past this one raise any covered pixel to the limit at once; clamping to it
// keeps every product within 16 x 16 bits.
constexpr u32 kMistStrongest = kMistLimit << 9;
// Zero mask bytes a source row has before its first column and after its last: the fast layers
// read whole runs of pixels and need not cut them at the row's ends.
constexpr i32 kMistRowPadding = 64;

// The alpha one mask byte a adds at a strength.
inline u32 MistGain(u32 a, u32 strength) {
    return (a * std::min(strength, kMistStrongest)) >> 9;
}

// A strength in every 16-bit lane, ready for the fast layers to load whole; below 128 also
// shifted into each lane's high byte, the odd bytes' factor for a byte-wise multiply.
struct MistStrength {
    alignas(32) u16 lanes[16] = {};
    alignas(32) u16 shifted[16] = {};

    explicit MistStrength(u32 strength = 0) {
        const u16 k = static_cast<u16>(std::min(strength, kMistStrongest));
        std::fill(std::begin(lanes), std::end(lanes), k);
        std::fill(std::begin(shifted), std::end(shifted), static_cast<u16>(IsSmall() ? k << 8 : 0));
    }
    u32 Value() const { return lanes[0]; }
    bool IsSmall() const { return lanes[0] < 128; }
};

// One mask row over the target row: row[i] covers column left + i, for 0 <= i < width; the
// kMistRowPadding bytes on either side of those are 0 and readable. The row is laid down once
// at each of `strengths` strengths (puffs of one size in one place share their row).
struct MistSource {
    const u8* row = nullptr;
    i32 left = 0;
    i32 width = 0;
    const MistStrength* strength = nullptr;
    i32 strengths = 1;
};

// One pixel from the gains and coverage of every source over it: white at the summed alpha, up
// to the limit, where any mask byte is not 0; empty where none is.
inline u32 MistPixel(u32 gains, bool covered) {
    return covered ? (std::min(gains, kMistLimit) << 24) | 0xFFFFFFu : 0u;
}

// A row through the active layer of pixel routines: `count` pixels at dst, which is column x.
void MistSumRow(u8* dst, i32 x, i32 count, const MistSource* sources, i32 sourceCount);

}  // namespace vosk
