#pragma once
// Pixels as pixman's a8r8g8b8 format holds them: colours multiplied by their alpha.
#include <vector>

#include "core/Types.h"

namespace vosk::bench {

inline std::vector<u32> Premultiplied(std::vector<u32> pixels) {
    for (u32& p : pixels) {
        const u32 a = p >> 24;
        u32 out = a << 24;
        for (int shift = 0; shift < 24; shift += 8)
            out |= (((p >> shift) & 0xFF) * a / 255) << shift;
        p = out;
    }
    return pixels;
}

}  // namespace vosk::bench
