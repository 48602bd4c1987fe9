// Alpha blits, SSE2 layer: four pixels at a time, with the 16-bit lane arithmetic of the 64-bit
// MMX units whose results these routines keep.
#include "graphics/PixelRoutines.h"

#if defined(__SSE2__)
#include "graphics/SimdSse2.h"

namespace vosk::sse2 {

namespace {

// Splits the four pixels of s and d into two pairs of pixels widened to 16-bit lanes, runs half on
// each pair, and packs both results back to bytes, so each lambda below works on two pixels (eight
// 16-bit channel values) at a time.
template <typename Half>
inline __m128i ByHalves(__m128i s, __m128i d, Half half) {
    return PackX16u8(half(LowPixelsX8u16(s), LowPixelsX8u16(d)),
                     half(HighPixelsX8u16(s), HighPixelsX8u16(d)));
}

// Weights every lane by the source alpha, including the alpha lane itself; Pixel gives the same
// blend for a single pixel through pixel::AlphaOver.
struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [](__m128i s16, __m128i d16) {
            return LerpX8u16(s16, d16, BroadcastAlphaX8u16(s16));
        });
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOver(s, d); }
};

struct OverKeepAlphaKernel {
    static constexpr bool kSkipTransparent = true;
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [](__m128i s16, __m128i d16) {
            // The andnot clears the weight in the alpha lanes, so only the colour lanes take the
            // source alpha as their weight.
            const __m128i a = _mm_andnot_si128(AlphaLanesX8u16(), BroadcastAlphaX8u16(s16));
            return LerpX8u16(s16, d16, a);
        });
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOverKeepAlpha(s, d); }
};

// The alpha lane is weighted by 1: even a transparent source pixel may lower the destination
// alpha, so no group is skipped.
struct OverScaledKernel {
    static constexpr bool kSkipTransparent = false;
    int opacity;
    __m128i opacity16;
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [this](__m128i s16, __m128i d16) {
            // The 16-bit product of alpha and opacity fits a lane only while opacity is at most
            // 255: 255 x 255 = 65025 still fits, and Div255X8u16 brings it back to a byte-sized
            // weight.
            const __m128i a = Div255X8u16(_mm_mullo_epi16(BroadcastAlphaX8u16(s16), opacity16));
            // _mm_set_epi16 lists its lanes from the highest down, so the 1s land in lanes 7 and
            // 3, the top channel of each widened 0xAARRGGBB pixel, which is its alpha.
            const __m128i alphaOne = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
            return LerpX8u16(s16, d16, Select(AlphaLanesX8u16(), alphaOne, a));
        });
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOverScaled(s, d, opacity); }
};

struct TestKernel {
    static constexpr bool kSkipTransparent = true;
    __m128i Vector(__m128i s, __m128i d) const {
        // Compares each whole 32-bit pixel's alpha byte with 0; pixels with alpha 0 take the
        // destination and all others take the source unchanged.
        const __m128i clear =
            _mm_cmpeq_epi32(_mm_and_si128(s, Set32(0xff000000u)), _mm_setzero_si128());
        return Select(clear, d, s);
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaTest(s, d); }
};

struct MaxOpacityKernel {
    static constexpr bool kSkipTransparent = true;
    int opacity;
    __m128i opacity16;
    __m128i Vector(__m128i s, __m128i d) const {
        // Each pixel's alpha in the low 16 bits of its 32-bit lane; the high halves stay 0.
        const __m128i alpha = _mm_srli_epi32(s, 24);
        // The multiply treats each 32-bit lane as two 16-bit halves; this is correct only because
        // the high half is 0, which the shift above guarantees.
        const __m128i v = Div255X8u16(_mm_mullo_epi16(alpha, opacity16));
        const __m128i candidate =
            _mm_or_si128(_mm_and_si128(s, Set32(0x00ffffffu)), _mm_slli_epi32(v, 24));
        const __m128i sign = Set32(0x80000000u);
        // SSE2 compares 32-bit lanes only as signed values; flipping the top bit of both sides
        // makes the compare order them as unsigned. Because alpha is the top byte, it decides the
        // result first: for example 0x80000000 against 0x7FFFFFFF becomes 0 > -1, which is true.
        const __m128i larger =
            _mm_cmpgt_epi32(_mm_xor_si128(candidate, sign), _mm_xor_si128(d, sign));
        // A scaled alpha of 0 never replaces the destination, even when the candidate's colour
        // bits compare larger.
        const __m128i take = _mm_andnot_si128(_mm_cmpeq_epi32(v, _mm_setzero_si128()), larger);
        return Select(take, candidate, d);
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::MaxOpacity(s, d, opacity); }
};

// The unused opacity parameter gives this the same signature as RunWithOpacity, so both can fill
// the same routine slots.
template <typename Kernel>
void RunPlain(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
              int height, int) {
    RunRows(Kernel{}, dst, dstPitch, src, srcPitch, width, height);
}

template <typename Kernel>
void RunWithOpacity(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                    int width, int height, int opacity) {
    // The clamped opacity goes into the kernel twice, as an int for Pixel and broadcast to 16-bit
    // lanes for Vector, and the kernel is built once per call.
    const int o = ClampOpacity(opacity);
    RunRows(Kernel{o, Set16(o)}, dst, dstPitch, src, srcPitch, width, height);
}

}  // namespace

// Sets only the five 8888-to-8888 alpha entries; it leaves every other field of routines as it
// was.
void AddAlphaRoutines(PixelRoutines& routines) {
    routines.alphaOver_8888_8888 = RunPlain<OverKernel>;
    routines.alphaOverKeepAlpha_8888_8888 = RunPlain<OverKeepAlphaKernel>;
    routines.alphaOverScaled_8888_8888 = RunWithOpacity<OverScaledKernel>;
    routines.alphaTest_8888_8888 = RunPlain<TestKernel>;
    routines.maxOpacity_8888_8888 = RunWithOpacity<MaxOpacityKernel>;
}

}  // namespace vosk::sse2

#endif
