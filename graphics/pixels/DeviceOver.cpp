// The device's loops over texels drawn one per pixel: the source-over the compositor spends its
// time in (see PixelRoutines::deviceOver_8888_8888) and the two passes of the cross fade
// (deviceCopyAlpha_8888_8888, deviceMixByDestAlpha_8888_8888). A scalar layer, the reference,
// and SSE2 and AVX2 layers that give the same bytes.
#include <algorithm>

#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdAvx2.h"
#include "graphics/pixels/SimdSse2.h"

namespace vosk {
namespace {

// round(x / 255) for 0 <= x <= 65025.
inline u32 Round255(u32 x) {
    const u32 y = x + 128;
    return (y + (y >> 8)) >> 8;
}

inline u32 OverPixel(u32 t, u32 d, u32 opacity) {
    const u32 a = opacity == 255 ? t >> 24 : Round255((t >> 24) * opacity);
    if (a == 0) return d;
    if (a == 255) return t | 0xFF000000u;
    const u32 s = (t & 0x00FFFFFFu) | (a << 24);
    const u32 inv = 255 - a;
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Round255(((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * inv) << shift;
    return out;
}

inline u32 DeviceOpacity(int opacity) {
    return static_cast<u32>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
}

// Colours weighed by the destination's alpha da, the alphas added up to 255.
inline u32 MixPixel(u32 s, u32 d, u32 sourceAlpha) {
    const u32 da = d >> 24, keep = 255 - da;
    u32 out = std::min(sourceAlpha + da, 255u) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= Round255(((s >> shift) & 0xFF) * da + ((d >> shift) & 0xFF) * keep) << shift;
    return out;
}

}  // namespace

namespace scalar {
namespace {

void OverRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
              int height, int opacity) {
    const u32 o = DeviceOpacity(opacity);
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x)
            pixel::Store(dst + 4 * x,
                         OverPixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x), o));
    }
}

void MixRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
             int height, int opacity) {
    const u32 o = DeviceOpacity(opacity);
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x)
            pixel::Store(dst + 4 * x,
                         MixPixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x), o));
    }
}

void CopyAlphaRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                   int width, int height, int opacity) {
    const u32 alpha = DeviceOpacity(opacity) << 24;
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x)
            pixel::Store(dst + 4 * x, (pixel::Load(src + 4 * x) & 0x00FFFFFFu) | alpha);
    }
}

}  // namespace

void AddDeviceRoutines(PixelRoutines& routines) {
    routines.deviceOver_8888_8888 = OverRows;
    routines.deviceCopyAlpha_8888_8888 = CopyAlphaRows;
    routines.deviceMixByDestAlpha_8888_8888 = MixRows;
}

}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {
namespace {

// round(x / 255) in every 16-bit lane, for x <= 65025.
inline __m128i Round255X8u16(__m128i x) {
    const __m128i y = _mm_add_epi16(x, Set16(128));
    return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
}

struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    u32 opacity;
    __m128i opacity16 = Set16(static_cast<int>(opacity));

    bool HasOpaquePath() const { return opacity == 255; }
    u32 Pixel(u32 s, u32 d) const { return OverPixel(s, d, opacity); }
    __m128i Opaque(__m128i s, __m128i) const { return s; }
    __m128i Transparent(__m128i d) const { return d; }

    __m128i Half(__m128i s, __m128i d) const {
        __m128i a = BroadcastAlphaX8u16(s);
        if (opacity != 255) {
            a = Round255X8u16(_mm_mullo_epi16(a, opacity16));
            s = Select(AlphaLanesX8u16(), a, s);
        }
        const __m128i inv = _mm_sub_epi16(Set16(255), a);
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv));
        return Round255X8u16(sum);
    }
    __m128i Vector(__m128i s, __m128i d) const {
        const __m128i lo = Half(LowPixelsX8u16(s), LowPixelsX8u16(d));
        const __m128i hi = Half(HighPixelsX8u16(s), HighPixelsX8u16(d));
        // With a reduced opacity some texels reach a = 0 in the vector and must stay untouched:
        // the formula gives d for them exactly, so no mask is needed.
        return PackX16u8(lo, hi);
    }
};

void OverRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
              int height, int opacity) {
    RunRows(OverKernel{DeviceOpacity(opacity)}, dst, dstPitch, src, srcPitch, width, height);
}

// Two pixels' colours in 16-bit lanes, each weighed by its destination alpha.
inline __m128i MixHalf(__m128i s, __m128i d) {
    const __m128i da = BroadcastAlphaX8u16(d);
    const __m128i keep = _mm_sub_epi16(Set16(255), da);
    return Round255X8u16(_mm_add_epi16(_mm_mullo_epi16(s, da), _mm_mullo_epi16(d, keep)));
}

// Four pixels: the colours mixed, the alpha bytes the destination's raised by the source alpha
// (held in the alpha byte of `sourceAlpha`) and saturated at 255.
inline __m128i MixFour(__m128i s, __m128i d, __m128i sourceAlpha) {
    const __m128i alphaBytes = Set32(0xFF000000u);
    const __m128i colours = PackX16u8(MixHalf(LowPixelsX8u16(s), LowPixelsX8u16(d)),
                                      MixHalf(HighPixelsX8u16(s), HighPixelsX8u16(d)));
    const __m128i alpha = _mm_adds_epu8(_mm_and_si128(d, alphaBytes), sourceAlpha);
    return _mm_or_si128(_mm_andnot_si128(alphaBytes, colours), alpha);
}

void MixRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
             int height, int opacity) {
    const u32 o = DeviceOpacity(opacity);
    const __m128i sourceAlpha = Set32(o << 24);
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
        for (; x + 4 <= width; x += 4)
            Store4(dst + 4 * x, MixFour(Load4(src + 4 * x), Load4(dst + 4 * x), sourceAlpha));
        for (; x < width; ++x)
            pixel::Store(dst + 4 * x,
                         MixPixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x), o));
    }
}

void CopyAlphaRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                   int width, int height, int opacity) {
    const u32 alpha = DeviceOpacity(opacity) << 24;
    const __m128i colours = Set32(0x00FFFFFFu), alphas = Set32(alpha);
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
        for (; x + 4 <= width; x += 4)
            Store4(dst + 4 * x, _mm_or_si128(_mm_and_si128(Load4(src + 4 * x), colours), alphas));
        for (; x < width; ++x)
            pixel::Store(dst + 4 * x, (pixel::Load(src + 4 * x) & 0x00FFFFFFu) | alpha);
    }
}

}  // namespace

void AddDeviceRoutines(PixelRoutines& routines) {
    routines.deviceOver_8888_8888 = OverRows;
    routines.deviceCopyAlpha_8888_8888 = CopyAlphaRows;
    routines.deviceMixByDestAlpha_8888_8888 = MixRows;
}

}  // namespace sse2
#endif

#if defined(__x86_64__) || defined(__i386__)
namespace avx2 {
namespace {

// round(x / 255) in every 16-bit lane, for x <= 65025: ((x + 128) x 257) >> 16, the high half of
// one multiply, which is the scalar Round255 exactly.
VOSK_AVX2 inline __m256i Round255X16u16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, Set16(128)), Set16(257));
}

// The SSE2 layer's source-over, eight pixels at a time.
struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    u32 opacity;

    bool HasOpaquePath() const { return opacity == 255; }
    u32 Pixel(u32 s, u32 d) const { return OverPixel(s, d, opacity); }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i) const { return s; }
    VOSK_AVX2 __m256i Transparent(__m256i d) const { return d; }

    VOSK_AVX2 __m256i Half(__m256i s, __m256i d) const {
        __m256i a = BroadcastAlphaX16u16(s);
        if (opacity != 255) {
            a = Round255X16u16(_mm256_mullo_epi16(a, Set16(static_cast<int>(opacity))));
            s = Select(AlphaLanesX16u16(), a, s);
        }
        const __m256i inv = _mm256_sub_epi16(Set16(255), a);
        return Round255X16u16(
            _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, inv)));
    }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        return PackX32u8(Half(LowPixelsX16u16(s), LowPixelsX16u16(d)),
                         Half(HighPixelsX16u16(s), HighPixelsX16u16(d)));
    }
};

VOSK_AVX2 void OverRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                        int width, int height, int opacity) {
    RunRows(OverKernel{DeviceOpacity(opacity)}, dst, dstPitch, src, srcPitch, width, height);
}

// Four pixels' colours in 16-bit lanes, each weighed by its destination alpha (spread over the
// pixel's lanes by one byte shuffle).
VOSK_AVX2 inline __m256i MixHalf(__m256i s, __m256i d) {
    const __m256i spread = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14,
                                            -1, 6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1,
                                            14, -1);
    const __m256i da = _mm256_shuffle_epi8(d, spread);
    const __m256i keep = _mm256_sub_epi16(Set16(255), da);
    return Round255X16u16(_mm256_add_epi16(_mm256_mullo_epi16(s, da), _mm256_mullo_epi16(d, keep)));
}

// Eight pixels, as the SSE2 layer's MixFour: the alpha bytes are the destination's raised by the
// source alpha with saturation, the other bytes of that sum the destination's own, replaced by
// the mixed colours.
VOSK_AVX2 inline __m256i MixEight(__m256i s, __m256i d, __m256i sourceAlpha) {
    const __m256i colours = PackX32u8(MixHalf(LowPixelsX16u16(s), LowPixelsX16u16(d)),
                                      MixHalf(HighPixelsX16u16(s), HighPixelsX16u16(d)));
    return _mm256_blendv_epi8(colours, _mm256_adds_epu8(d, sourceAlpha), Set32(0xFF000000u));
}

VOSK_AVX2 void MixRows(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                       int width, int height, int opacity) {
    const u32 o = DeviceOpacity(opacity);
    const __m256i sourceAlpha = Set32(o << 24);
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
        for (; x + 8 <= width; x += 8)
            Store8(dst + 4 * x, MixEight(Load8(src + 4 * x), Load8(dst + 4 * x), sourceAlpha));
        for (; x < width; ++x)
            pixel::Store(dst + 4 * x,
                         MixPixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x), o));
    }
}

}  // namespace

void AddDeviceRoutines(PixelRoutines& routines) {
    routines.deviceOver_8888_8888 = OverRows;
    routines.deviceMixByDestAlpha_8888_8888 = MixRows;
}

}  // namespace avx2
#endif

}  // namespace vosk
