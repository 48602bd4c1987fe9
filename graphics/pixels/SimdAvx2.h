#pragma once
// Small AVX2 helpers for the pixel routines, named by lane width: x32u8 holds eight 32-bit pixels
// as bytes, x16u16 holds four pixels as 16-bit lanes. Every function that touches 256-bit
// registers carries VOSK_AVX2, so the library is built without global SIMD flags and these run only
// after the processor check.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/Types.h"
#include "graphics/pixels/PixelOps.h"

#define VOSK_AVX2 __attribute__((target("avx2")))

namespace vosk::avx2 {

VOSK_AVX2 inline __m256i Load8(const u8* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VOSK_AVX2 inline void Store8(u8* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

VOSK_AVX2 inline __m256i Set16(int v) {
    return _mm256_set1_epi16(static_cast<short>(v));
}
VOSK_AVX2 inline __m256i Set32(u32 v) {
    return _mm256_set1_epi32(static_cast<int>(v));
}

// Unpacking and packing work within each 128-bit half, so a low/high pair packs back in order.
VOSK_AVX2 inline __m256i LowPixelsX16u16(__m256i v) {
    return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}
VOSK_AVX2 inline __m256i HighPixelsX16u16(__m256i v) {
    return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}
VOSK_AVX2 inline __m256i PackX32u8(__m256i lo, __m256i hi) {
    return _mm256_packus_epi16(lo, hi);
}

VOSK_AVX2 inline __m256i BroadcastAlphaX16u16(__m256i v) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xff), 0xff);
}

// floor(x / 255) for every 16-bit lane (exact over 0 to 65535).
VOSK_AVX2 inline __m256i Div255X16u16(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, Set16(0x8081)), 7);
}

// The alpha lane of every pixel set to -1, the colour lanes to 0.
VOSK_AVX2 inline __m256i AlphaLanesX16u16() {
    return _mm256_set1_epi64x(static_cast<long long>(0xffff000000000000ull));
}

VOSK_AVX2 inline __m256i Select(__m256i mask, __m256i ifSet, __m256i ifClear) {
    return _mm256_blendv_epi8(ifClear, ifSet, mask);
}

// D + floor((S - D) * a / 256) per lane, the low 16 bits of the signed product shifted logically.
VOSK_AVX2 inline __m256i LerpX16u16(__m256i s, __m256i d, __m256i a) {
    const __m256i product = _mm256_mullo_epi16(_mm256_sub_epi16(s, d), a);
    return _mm256_add_epi8(_mm256_srli_epi16(product, 8), d);
}

VOSK_AVX2 inline bool AllTransparentX8u32(__m256i s) {
    return _mm256_testz_si256(s, Set32(0xff000000u)) != 0;
}

VOSK_AVX2 inline bool AllOpaqueX8u32(__m256i s) {
    return _mm256_testc_si256(s, Set32(0xff000000u)) != 0;
}

// D + floor((S - D) * 255 / 256) on every byte: S where S <= D, else S - 1.
VOSK_AVX2 inline __m256i LerpOpaqueX32u8(__m256i s, __m256i d) {
    return _mm256_max_epu8(_mm256_subs_epu8(s, _mm256_set1_epi8(1)), _mm256_min_epu8(s, d));
}

// Runs a kernel over a rectangle: single pixels until the destination is 32-byte aligned, eight at
// a time through the body, single pixels for the rest, with the same shortcuts for transparent and
// opaque groups (see sse2::RunRows).
template <typename Kernel>
VOSK_AVX2 void RunRows(const Kernel& kernel, u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                       std::ptrdiff_t srcPitch, int width, int height) {
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
        if ((reinterpret_cast<std::uintptr_t>(dst) & 3) == 0) {
            for (; x < width && (reinterpret_cast<std::uintptr_t>(dst + 4 * x) & 31) != 0; ++x) {
                pixel::Store(dst + 4 * x,
                             kernel.Pixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x)));
            }
        }
        for (; x + 8 <= width; x += 8) {
            const __m256i s = Load8(src + 4 * x);
            if (AllTransparentX8u32(s)) {
                if constexpr (!Kernel::kSkipTransparent) {
                    Store8(dst + 4 * x, kernel.Transparent(Load8(dst + 4 * x)));
                }
                continue;
            }
            if (kernel.HasOpaquePath() && AllOpaqueX8u32(s)) {
                Store8(dst + 4 * x, kernel.Opaque(s, Load8(dst + 4 * x)));
                continue;
            }
            Store8(dst + 4 * x, kernel.Vector(s, Load8(dst + 4 * x)));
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
VOSK_AVX2 void RunRowOnto(const Kernel& kernel, u8* out, const u8* over, const u8* under,
                          int count) {
    static_assert(Kernel::kSkipTransparent);
    const auto single = [&](int x) {
        pixel::Store(out + 4 * x,
                     kernel.Pixel(pixel::Load(over + 4 * x), pixel::Load(under + 4 * x)));
    };
    int x = 0;
    if ((reinterpret_cast<std::uintptr_t>(out) & 3) == 0) {
        for (; x < count && (reinterpret_cast<std::uintptr_t>(out + 4 * x) & 31) != 0; ++x)
            single(x);
    }
    for (; x + 8 <= count; x += 8) {
        const __m256i s = Load8(over + 4 * x);
        const __m256i d = Load8(under + 4 * x);
        if (AllTransparentX8u32(s)) {
            Store8(out + 4 * x, d);
        } else if (kernel.HasOpaquePath() && AllOpaqueX8u32(s)) {
            Store8(out + 4 * x, kernel.Opaque(s, d));
        } else {
            Store8(out + 4 * x, kernel.Vector(s, d));
        }
    }
    for (; x < count; ++x) single(x);
}

inline int ClampOpacity(int opacity) {
    return opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity);
}

}  // namespace vosk::avx2

#endif
