// Alpha blits, SSE2 layer: four pixels at a time, with the 16-bit lane arithmetic of the 64-bit
// MMX units whose results these routines keep.
#include "graphics/pixels/PixelRoutines.h"

#if defined(__SSE2__)
#include "graphics/pixels/SimdSse2.h"

namespace vosk::sse2 {

namespace {

template <typename HalfFn>
inline __m128i ByHalves(__m128i s, __m128i d, HalfFn fn) {
    return PackX16u8(fn(LowPixelsX8u16(s), LowPixelsX8u16(d)),
                     fn(HighPixelsX8u16(s), HighPixelsX8u16(d)));
}

struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    bool HasOpaquePath() const { return true; }
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [](__m128i s16, __m128i d16) {
            return LerpX8u16(s16, d16, BroadcastAlphaX8u16(s16));
        });
    }
    __m128i Opaque(__m128i s, __m128i d) const { return LerpOpaqueX16u8(s, d); }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOver(s, d); }
};

struct OverKeepAlphaKernel {
    static constexpr bool kSkipTransparent = true;
    bool HasOpaquePath() const { return true; }
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [](__m128i s16, __m128i d16) {
            const __m128i a = _mm_andnot_si128(AlphaLanesX8u16(), BroadcastAlphaX8u16(s16));
            return LerpX8u16(s16, d16, a);
        });
    }
    __m128i Opaque(__m128i s, __m128i d) const {
        return Select(Set32(0xff000000u), d, LerpOpaqueX16u8(s, d));
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOverKeepAlpha(s, d); }
};

// The alpha lane is weighted by 1: a source alpha below the destination's lowers it by one, so
// transparent groups still change the destination.
struct OverScaledKernel {
    static constexpr bool kSkipTransparent = false;
    int opacity;
    __m128i opacity16;
    bool HasOpaquePath() const { return true; }
    __m128i Vector(__m128i s, __m128i d) const {
        // a = floor(S.alpha * opacity / 255) for the four pixels at once, in the low 16 bits of
        // each 32-bit lane, then spread into the weights (a, a, a, 1) of each pixel.
        const __m128i a = Div255X8u16(_mm_mullo_epi16(_mm_srli_epi32(s, 24), opacity16));
        const __m128i pairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
        const __m128i alphaOne = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
        const __m128i lo =
            _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi32(pairs, pairs), colourLanes), alphaOne);
        const __m128i hi =
            _mm_or_si128(_mm_and_si128(_mm_unpackhi_epi32(pairs, pairs), colourLanes), alphaOne);
        return PackX16u8(LerpX8u16(LowPixelsX8u16(s), LowPixelsX8u16(d), lo),
                         LerpX8u16(HighPixelsX8u16(s), HighPixelsX8u16(d), hi));
    }
    // Source alpha 255: a is the opacity for every pixel, and the alpha never drops.
    __m128i Opaque(__m128i s, __m128i d) const {
        const __m128i weights = _mm_or_si128(_mm_andnot_si128(AlphaLanesX8u16(), opacity16),
                                             _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0));
        return PackX16u8(LerpX8u16(LowPixelsX8u16(s), LowPixelsX8u16(d), weights),
                         LerpX8u16(HighPixelsX8u16(s), HighPixelsX8u16(d), weights));
    }
    // Source alpha 0: colours kept, every non-zero destination alpha lowered by one.
    __m128i Transparent(__m128i d) const { return _mm_subs_epu8(d, Set32(0x01000000u)); }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOverScaled(s, d, opacity); }
};

struct TestKernel {
    static constexpr bool kSkipTransparent = true;
    bool HasOpaquePath() const { return true; }
    __m128i Vector(__m128i s, __m128i d) const {
        const __m128i clear =
            _mm_cmpeq_epi32(_mm_and_si128(s, Set32(0xff000000u)), _mm_setzero_si128());
        return Select(clear, d, s);
    }
    __m128i Opaque(__m128i s, __m128i) const { return s; }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaTest(s, d); }
};

struct MaxOpacityKernel {
    static constexpr bool kSkipTransparent = true;
    int opacity;
    __m128i opacity16;
    bool HasOpaquePath() const { return opacity == 255; }
    static __m128i Larger(__m128i candidate, __m128i d) {
        const __m128i sign = Set32(0x80000000u);
        const __m128i larger =
            _mm_cmpgt_epi32(_mm_xor_si128(candidate, sign), _mm_xor_si128(d, sign));
        return Select(larger, candidate, d);
    }
    __m128i Vector(__m128i s, __m128i d) const {
        // Each pixel's alpha in the low 16 bits of its 32-bit lane; the high halves stay 0.
        const __m128i v = Div255X8u16(_mm_mullo_epi16(_mm_srli_epi32(s, 24), opacity16));
        const __m128i candidate =
            _mm_or_si128(_mm_and_si128(s, Set32(0x00ffffffu)), _mm_slli_epi32(v, 24));
        // A candidate whose alpha is 0 is never taken.
        const __m128i none = _mm_cmpeq_epi32(v, _mm_setzero_si128());
        return Select(none, d, Larger(candidate, d));
    }
    __m128i Opaque(__m128i s, __m128i d) const { return Larger(s, d); }
    u32 Pixel(u32 s, u32 d) const { return pixel::MaxOpacity(s, d, opacity); }
};

template <typename Kernel>
void RunPlain(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
              int height, int) {
    RunRows(Kernel{}, dst, dstPitch, src, srcPitch, width, height);
}

template <typename Kernel>
void RunWithOpacity(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                    int width, int height, int opacity) {
    const int o = ClampOpacity(opacity);
    RunRows(Kernel{o, Set16(o)}, dst, dstPitch, src, srcPitch, width, height);
}

void OverOnto(u8* out, const u8* over, const u8* under, i32 count) {
    RunRowOnto(OverKernel{}, out, over, under, count);
}

}  // namespace

void AddAlphaRoutines(PixelRoutines& routines) {
    routines.alphaOver_8888_8888 = RunPlain<OverKernel>;
    routines.alphaOverOnto_8888_8888_8888 = OverOnto;
    routines.alphaOverKeepAlpha_8888_8888 = RunPlain<OverKeepAlphaKernel>;
    routines.alphaOverScaled_8888_8888 = RunWithOpacity<OverScaledKernel>;
    routines.alphaTest_8888_8888 = RunPlain<TestKernel>;
    routines.maxOpacity_8888_8888 = RunWithOpacity<MaxOpacityKernel>;
}

}  // namespace vosk::sse2

#endif
