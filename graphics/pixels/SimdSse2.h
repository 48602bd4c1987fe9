#pragma once
// Small SSE2 helpers for the pixel routines, named by lane width: x16u8 holds four 32-bit pixels
// as bytes, x8u16 holds two pixels as 16-bit lanes (blue, green, red, alpha, blue, ...).
#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/Types.h"
#include "graphics/pixels/PixelOps.h"

namespace vosk::sse2 {

inline __m128i Load4(const u8* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(u8* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Set16(int v) {
    return _mm_set1_epi16(static_cast<short>(v));
}
inline __m128i Set32(u32 v) {
    return _mm_set1_epi32(static_cast<int>(v));
}

inline __m128i LowPixelsX8u16(__m128i v) {
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline __m128i HighPixelsX8u16(__m128i v) {
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}
inline __m128i PackX16u8(__m128i lo, __m128i hi) {
    return _mm_packus_epi16(lo, hi);
}

// Each pixel's alpha lane copied into its four lanes.
inline __m128i BroadcastAlphaX8u16(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff);
}

// floor(x / 255) for every 16-bit lane (exact over 0 to 65535).
inline __m128i Div255X8u16(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, Set16(0x8081)), 7);
}

// The alpha lane of every pixel set to -1, the colour lanes to 0.
inline __m128i AlphaLanesX8u16() {
    return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
}

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// D + floor((S - D) * a / 256) per lane, as a 64-bit MMX unit computes it: the low 16 bits of the
// signed product shifted right logically, added to D byte-wise.
inline __m128i LerpX8u16(__m128i s, __m128i d, __m128i a) {
    const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(s, d), a);
    return _mm_add_epi8(_mm_srli_epi16(product, 8), d);
}

// True when all four pixels have alpha 0.
inline bool AllTransparentX4u32(__m128i s) {
    const __m128i alpha = _mm_and_si128(s, Set32(0xff000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff;
}

// True when all four pixels have alpha 255.
inline bool AllOpaqueX4u32(__m128i s) {
    const int bytes = _mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_set1_epi8(-1)));
    return (bytes & 0x8888) == 0x8888;
}

// D + floor((S - D) * 255 / 256) on every byte: S where S <= D, else S - 1.
inline __m128i LerpOpaqueX16u8(__m128i s, __m128i d) {
    return _mm_max_epu8(_mm_subs_epu8(s, _mm_set1_epi8(1)), _mm_min_epu8(s, d));
}

// Runs a kernel over a rectangle: single pixels until the destination is 16-byte aligned, four at a
// time through the body, single pixels for the rest. Kernel::Vector(s, d) maps four pixels,
// Kernel::Pixel(s, d) one. Groups of four fully transparent source pixels are left alone with
// Kernel::kSkipTransparent, else mapped by Kernel::Transparent(d); and while
// Kernel::HasOpaquePath() holds, groups of four opaque source pixels go through the cheaper
// Kernel::Opaque(s, d).
template <typename Kernel>
void RunRows(const Kernel& kernel, u8* dst, std::ptrdiff_t dstPitch, const u8* src,
             std::ptrdiff_t srcPitch, int width, int height) {
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
        if ((reinterpret_cast<std::uintptr_t>(dst) & 3) == 0) {
            for (; x < width && (reinterpret_cast<std::uintptr_t>(dst + 4 * x) & 15) != 0; ++x) {
                pixel::Store(dst + 4 * x,
                             kernel.Pixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x)));
            }
        }
        for (; x + 4 <= width; x += 4) {
            const __m128i s = Load4(src + 4 * x);
            if (AllTransparentX4u32(s)) {
                if constexpr (!Kernel::kSkipTransparent) {
                    Store4(dst + 4 * x, kernel.Transparent(Load4(dst + 4 * x)));
                }
                continue;
            }
            if (kernel.HasOpaquePath() && AllOpaqueX4u32(s)) {
                Store4(dst + 4 * x, kernel.Opaque(s, Load4(dst + 4 * x)));
                continue;
            }
            Store4(dst + 4 * x, kernel.Vector(s, Load4(dst + 4 * x)));
        }
        for (; x < width; ++x) {
            pixel::Store(dst + 4 * x,
                         kernel.Pixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x)));
        }
    }
}

// Runs a kernel that leaves transparent groups alone over one row whose destination pixels are
// read from `under` and written to `out` (see RunRows): a transparent group copies under's
// pixels, so the row is read and written once whatever it holds.
template <typename Kernel>
void RunRowOnto(const Kernel& kernel, u8* out, const u8* over, const u8* under, int count) {
    static_assert(Kernel::kSkipTransparent);
    const auto single = [&](int x) {
        pixel::Store(out + 4 * x,
                     kernel.Pixel(pixel::Load(over + 4 * x), pixel::Load(under + 4 * x)));
    };
    int x = 0;
    if ((reinterpret_cast<std::uintptr_t>(out) & 3) == 0) {
        for (; x < count && (reinterpret_cast<std::uintptr_t>(out + 4 * x) & 15) != 0; ++x)
            single(x);
    }
    for (; x + 4 <= count; x += 4) {
        const __m128i s = Load4(over + 4 * x);
        const __m128i d = Load4(under + 4 * x);
        if (AllTransparentX4u32(s)) {
            Store4(out + 4 * x, d);
        } else if (kernel.HasOpaquePath() && AllOpaqueX4u32(s)) {
            Store4(out + 4 * x, kernel.Opaque(s, d));
        } else {
            Store4(out + 4 * x, kernel.Vector(s, d));
        }
    }
    for (; x < count; ++x) single(x);
}

inline int ClampOpacity(int opacity) {
    return opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity);
}

}  // namespace vosk::sse2

#endif
