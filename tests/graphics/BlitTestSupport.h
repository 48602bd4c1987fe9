#pragma once
// Helpers shared by the blitter tests: seeded random pixels and direct pixel access.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"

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

// What a placement should give, pixel by pixel: destination (x, y) is drawn from source
// (x - at.x + left, y - at.y + top) when that lies in the rectangle and in the source.
inline std::vector<u32> ExpectedPlacement(const ImageSurface& dst, const ImageSurface& src,
                                          const Rect& r, Point at,
                                          const std::function<u32(u32, u32)>& blend) {
    std::vector<u32> out;
    for (i32 y = 0; y < dst.GetHeight(); ++y) {
        for (i32 x = 0; x < dst.GetWidth(); ++x) {
            const i64 sx = i64{x} - at.x + r.left, sy = i64{y} - at.y + r.top;
            const bool inside =
                sx >= std::max(r.left, 0) && sx < std::min(r.right, src.GetWidth()) &&
                sy >= std::max(r.top, 0) && sy < std::min(r.bottom, src.GetHeight());
            out.push_back(
                inside ? blend(Get(src, static_cast<i32>(sx), static_cast<i32>(sy)), Get(dst, x, y))
                       : Get(dst, x, y));
        }
    }
    return out;
}

struct PlacementCase {
    Rect rect;
    Point at;
};

// Source rectangles placed over every edge and corner of a 13 x 9 destination, fully outside on
// each side, exactly at the right and bottom edges, and reaching outside the source.
inline const PlacementCase kPlacements[] = {
    {{0, 0, 7, 5}, {3, 2}},         {{0, 0, 7, 5}, {-3, 2}},
    {{0, 0, 7, 5}, {10, 2}},        {{0, 0, 7, 5}, {3, -4}},
    {{0, 0, 7, 5}, {3, 7}},         {{0, 0, 7, 5}, {-6, -4}},
    {{0, 0, 7, 5}, {11, 8}},        {{1, 1, 6, 4}, {-5, -3}},
    {{0, 0, 7, 5}, {13, 0}},        {{0, 0, 7, 5}, {0, 9}},
    {{0, 0, 7, 5}, {-7, 0}},        {{0, 0, 7, 5}, {0, -5}},
    {{0, 0, 7, 5}, {-8, 0}},        {{0, 0, 7, 5}, {14, 0}},
    {{2, 1, 5, 4}, {12, 8}},        {{-2, -1, 5, 4}, {3, 3}},
    {{3, 2, 12, 9}, {1, 1}},        {{-4, -4, 20, 20}, {-1, -1}},
    {{5, 3, 2, 1}, {1, 1}},         {{0, 0, 0, 5}, {1, 1}},
    {{0, 0, 7, 5}, {INT32_MIN, 0}}, {{INT32_MIN, 0, INT32_MAX, 5}, {INT32_MAX, 0}},
};

}  // namespace vosk::blittest
