// Alpha blits, AVX2 layer: the SSE2 layer's lane arithmetic on eight pixels at a time.
#include "graphics/pixels/PixelRoutines.h"

#if defined(__x86_64__) || defined(__i386__)
#include "graphics/pixels/SimdAvx2.h"

namespace vosk::avx2 {

namespace {

// Each 16-bit lane holds one byte of a pixel: the even bytes (blue, red) in place, the odd ones
// (green, alpha) shifted down, the weight a in every lane by one byte shuffle. The low 16 bits of
// (S - D) x a carry floor((S - D) x a / 256) in their high byte, and adding those bytes to D
// byte-wise wraps to the result: a third of the shuffles of unpacking the pixels to 16 bits and
// packing them back.
struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    bool HasOpaquePath() const { return true; }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i evenBytes = Set32(0x00ff00ffu);
        // The shuffle picks bytes within each 128-bit half: pixel p's alpha is byte 4 p + 3.
        constexpr char z = -128;  // a shuffle index that gives 0
        const __m256i alphaBytes =
            _mm256_setr_epi8(3, z, 3, z, 7, z, 7, z, 11, z, 11, z, 15, z, 15, z,  //
                             3, z, 3, z, 7, z, 7, z, 11, z, 11, z, 15, z, 15, z);
        const __m256i a = _mm256_shuffle_epi8(s, alphaBytes);
        const __m256i even = _mm256_mullo_epi16(
            _mm256_sub_epi16(_mm256_and_si256(s, evenBytes), _mm256_and_si256(d, evenBytes)), a);
        const __m256i odd = _mm256_mullo_epi16(
            _mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8)), a);
        const __m256i steps =
            _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(evenBytes, odd));
        return _mm256_add_epi8(d, steps);
    }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const { return LerpOpaqueX32u8(s, d); }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOver(s, d); }
};

struct OverKeepAlphaKernel {
    static constexpr bool kSkipTransparent = true;
    bool HasOpaquePath() const { return true; }
    VOSK_AVX2 static __m256i Half(__m256i s16, __m256i d16) {
        const __m256i a = _mm256_andnot_si256(AlphaLanesX16u16(), BroadcastAlphaX16u16(s16));
        return LerpX16u16(s16, d16, a);
    }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        return PackX32u8(Half(LowPixelsX16u16(s), LowPixelsX16u16(d)),
                         Half(HighPixelsX16u16(s), HighPixelsX16u16(d)));
    }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const {
        return Select(Set32(0xff000000u), d, LerpOpaqueX32u8(s, d));
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOverKeepAlpha(s, d); }
};

// The alpha lane is weighted by 1, so transparent groups still lower the destination alpha
// (see the SSE2 layer).
struct OverScaledKernel {
    static constexpr bool kSkipTransparent = false;
    int opacity;
    __m256i opacity16;
    bool HasOpaquePath() const { return true; }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        // a for the eight pixels at once, then spread into the weights (a, a, a, 1).
        const __m256i a = Div255X16u16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), opacity16));
        const __m256i pairs = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i colourLanes = _mm256_set1_epi64x(0x0000ffffffffffffll);
        const __m256i alphaOne = _mm256_set1_epi64x(0x0001000000000000ll);
        const __m256i lo = _mm256_or_si256(
            _mm256_and_si256(_mm256_unpacklo_epi32(pairs, pairs), colourLanes), alphaOne);
        const __m256i hi = _mm256_or_si256(
            _mm256_and_si256(_mm256_unpackhi_epi32(pairs, pairs), colourLanes), alphaOne);
        return PackX32u8(LerpX16u16(LowPixelsX16u16(s), LowPixelsX16u16(d), lo),
                         LerpX16u16(HighPixelsX16u16(s), HighPixelsX16u16(d), hi));
    }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const {
        const __m256i weights = _mm256_or_si256(_mm256_andnot_si256(AlphaLanesX16u16(), opacity16),
                                                _mm256_set1_epi64x(0x0001000000000000ll));
        return PackX32u8(LerpX16u16(LowPixelsX16u16(s), LowPixelsX16u16(d), weights),
                         LerpX16u16(HighPixelsX16u16(s), HighPixelsX16u16(d), weights));
    }
    VOSK_AVX2 __m256i Transparent(__m256i d) const {
        return _mm256_subs_epu8(d, Set32(0x01000000u));
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaOverScaled(s, d, opacity); }
};

struct TestKernel {
    static constexpr bool kSkipTransparent = true;
    bool HasOpaquePath() const { return true; }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i clear =
            _mm256_cmpeq_epi32(_mm256_and_si256(s, Set32(0xff000000u)), _mm256_setzero_si256());
        return Select(clear, d, s);
    }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i) const { return s; }
    u32 Pixel(u32 s, u32 d) const { return pixel::AlphaTest(s, d); }
};

struct MaxOpacityKernel {
    static constexpr bool kSkipTransparent = true;
    int opacity;
    __m256i opacity16;
    bool HasOpaquePath() const { return opacity == 255; }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i v = Div255X16u16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), opacity16));
        const __m256i candidate =
            _mm256_or_si256(_mm256_and_si256(s, Set32(0x00ffffffu)), _mm256_slli_epi32(v, 24));
        // A candidate whose alpha is 0 is never taken; else the larger as unsigned values.
        const __m256i none = _mm256_cmpeq_epi32(v, _mm256_setzero_si256());
        return Select(none, d, _mm256_max_epu32(candidate, d));
    }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const { return _mm256_max_epu32(s, d); }
    u32 Pixel(u32 s, u32 d) const { return pixel::MaxOpacity(s, d, opacity); }
};

template <typename Kernel>
VOSK_AVX2 void RunPlain(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                        int width, int height, int) {
    RunRows(Kernel{}, dst, dstPitch, src, srcPitch, width, height);
}

template <typename Kernel>
VOSK_AVX2 void RunWithOpacity(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                              std::ptrdiff_t srcPitch, int width, int height, int opacity) {
    const int o = ClampOpacity(opacity);
    RunRows(Kernel{o, Set16(o)}, dst, dstPitch, src, srcPitch, width, height);
}

VOSK_AVX2 void OverOnto(u8* out, const u8* over, const u8* under, i32 count) {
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

}  // namespace vosk::avx2

#endif
