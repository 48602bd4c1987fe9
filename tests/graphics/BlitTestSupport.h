#pragma once
// Helpers shared by the blitter tests: seeded random pixels and direct pixel access.
#include <cstring>
#include <random>
#include <vector>

#include "core/Types.h"
#include "graphics/ImageSurface.h"

namespace vosk::blittest {

// Pixels biased toward the alpha values that take special paths (0 and 255).
inline u32 RandomPixel(std::mt19937& rng) {
    const u32 v = rng();
    switch (rng() % 8) {
        case 0:
            return v & 0x00ffffffu;
        case 1:
            return v | 0xff000000u;
        default:
            return v;
    }
}

inline u32 Get(const ImageSurface& s, i32 x, i32 y) {
    u32 v = 0;
    std::memcpy(&v, s.PixelAddress(x, y), 4);
    return v;
}

inline void Set(ImageSurface& s, i32 x, i32 y, u32 v) {
    std::memcpy(s.PixelAddress(x, y), &v, 4);
}

inline void FillWith(ImageSurface& s, u32 v) {
    for (i32 y = 0; y < s.GetHeight(); ++y)
        for (i32 x = 0; x < s.GetWidth(); ++x) Set(s, x, y, v);
}

inline void FillRandom(ImageSurface& s, std::mt19937& rng) {
    for (i32 y = 0; y < s.GetHeight(); ++y)
        for (i32 x = 0; x < s.GetWidth(); ++x) Set(s, x, y, RandomPixel(rng));
}

inline std::vector<u32> Pixels(const ImageSurface& s) {
    std::vector<u32> out;
    for (i32 y = 0; y < s.GetHeight(); ++y)
        for (i32 x = 0; x < s.GetWidth(); ++x) out.push_back(Get(s, x, y));
    return out;
}

inline void CopyPixels(ImageSurface& to, const ImageSurface& from) {
    for (i32 y = 0; y < from.GetHeight(); ++y)
        for (i32 x = 0; x < from.GetWidth(); ++x) Set(to, x, y, Get(from, x, y));
}

}  // namespace vosk::blittest
