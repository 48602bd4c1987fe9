// Blend modes 1 to 4, SSE2 layer: four pixels at a time, from formulas that give exactly the
// blend tables' values (the tables' quotients by 255 become a multiply-high and a shift).
#include "graphics/pixels/PixelRoutines.h"

#if defined(__SSE2__)
#include "graphics/pixels/SimdSse2.h"

namespace vosk::sse2 {

namespace {

// Colours from the computed pixels, alpha from the destination.
inline __m128i WithDestinationAlpha(__m128i colours, __m128i d) {
    return Select(Set32(0xff000000u), d, colours);
}

// What every blend kernel shares: the opacity, and the source alpha scaled by it (a), broadcast
// over each pixel's lanes. At full opacity a is the source alpha itself, and groups of opaque
// source pixels have a = 255, so the source channel scaled by a is the channel itself.
struct BlendKernelBase {
    static constexpr bool kSkipTransparent = true;
    int opacity;
    __m128i opacity16;

    bool HasOpaquePath() const { return opacity == 255; }
    __m128i ScaledAlpha(__m128i s16) const {
        const __m128i alpha = BroadcastAlphaX8u16(s16);
        if (opacity == 255) return alpha;
        return Div255X8u16(_mm_mullo_epi16(alpha, opacity16));
    }
    // Both halves through fn(s16, d16), packed, with the destination's alpha.
    template <typename HalfFn>
    static __m128i ByHalves(__m128i s, __m128i d, HalfFn fn) {
        const __m128i lo = fn(LowPixelsX8u16(s), LowPixelsX8u16(d));
        const __m128i hi = fn(HighPixelsX8u16(s), HighPixelsX8u16(d));
        return WithDestinationAlpha(PackX16u8(lo, hi), d);
    }
};

// 255 - floor((255 - D) * (255 - m) / 255), m the source channel scaled by a.
inline __m128i ScreenX8u16(__m128i m, __m128i d) {
    const __m128i full = Set16(255);
    const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(full, d), _mm_sub_epi16(full, m));
    return _mm_sub_epi16(full, Div255X8u16(product));
}

struct ScreenKernel : BlendKernelBase {
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [this](__m128i s16, __m128i d16) {
            const __m128i m = Div255X8u16(_mm_mullo_epi16(s16, ScaledAlpha(s16)));
            return ScreenX8u16(m, d16);
        });
    }
    __m128i Opaque(__m128i s, __m128i d) const { return ByHalves(s, d, ScreenX8u16); }
    u32 Pixel(u32 s, u32 d) const { return pixel::Screen(s, d, opacity); }
};

// m < 128: floor(2 D m / 256); else 255 - floor((255 - D) * (511 - 2m) / 256).
inline __m128i OverlayX8u16(__m128i m, __m128i d) {
    const __m128i full = Set16(255);
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(d, m), 7);
    const __m128i weight = _mm_sub_epi16(Set16(511), _mm_add_epi16(m, m));
    const __m128i high =
        _mm_sub_epi16(full, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, d), weight), 8));
    return Select(_mm_cmplt_epi16(m, Set16(128)), low, high);
}

struct OverlayKernel : BlendKernelBase {
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [this](__m128i s16, __m128i d16) {
            const __m128i a = ScaledAlpha(s16);
            const __m128i m = Div255X8u16(_mm_mullo_epi16(s16, a));
            // a = 0 leaves the pixel, though the table would give 0 for m = 0.
            return Select(_mm_cmpeq_epi16(a, _mm_setzero_si128()), d16, OverlayX8u16(m, d16));
        });
    }
    __m128i Opaque(__m128i s, __m128i d) const { return ByHalves(s, d, OverlayX8u16); }
    u32 Pixel(u32 s, u32 d) const { return pixel::Overlay(s, d, opacity); }
};

// floor(S * D * a / 65025) + floor(D * (255 - a) / 255) in 16-bit lanes. With t = S * a split as
// 255 q1 + r1, S * D * a / 65025 = (q1 D + r1 D / 255) / 255, and since adding less than one to a
// whole number never crosses a multiple of 255, its floor is floor((q1 D + floor(r1 D / 255)) /
// 255), whose dividend stays below 65280.
struct MultiplyKernel : BlendKernelBase {
    __m128i Vector(__m128i s, __m128i d) const {
        return ByHalves(s, d, [this](__m128i s16, __m128i d16) {
            const __m128i full = Set16(255);
            const __m128i a = ScaledAlpha(s16);
            const __m128i t = _mm_mullo_epi16(s16, a);
            const __m128i q1 = Div255X8u16(t);
            const __m128i r1 = _mm_sub_epi16(t, _mm_sub_epi16(_mm_slli_epi16(q1, 8), q1));
            const __m128i fraction = Div255X8u16(_mm_mullo_epi16(r1, d16));
            const __m128i quotient = Div255X8u16(_mm_add_epi16(_mm_mullo_epi16(q1, d16), fraction));
            const __m128i kept = Div255X8u16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a)));
            return _mm_add_epi16(quotient, kept);
        });
    }
    // a = 255: floor(S * D / 255).
    __m128i Opaque(__m128i s, __m128i d) const {
        return ByHalves(
            s, d, [](__m128i s16, __m128i d16) { return Div255X8u16(_mm_mullo_epi16(s16, d16)); });
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::Multiply(s, d, opacity); }
};

struct AddKernel : BlendKernelBase {
    // What is added to each byte: the scaled colours, and a itself in the alpha lane.
    __m128i Addend(__m128i s16) const {
        const __m128i a = ScaledAlpha(s16);
        const __m128i m = Div255X8u16(_mm_mullo_epi16(s16, a));
        return Select(AlphaLanesX8u16(), a, m);
    }
    __m128i Vector(__m128i s, __m128i d) const {
        const __m128i add = PackX16u8(Addend(LowPixelsX8u16(s)), Addend(HighPixelsX8u16(s)));
        return _mm_adds_epu8(d, add);
    }
    // a = 255: the source itself is added, alpha included.
    __m128i Opaque(__m128i s, __m128i d) const { return _mm_adds_epu8(d, s); }
    u32 Pixel(u32 s, u32 d) const { return pixel::Add(s, d, opacity); }
};

template <typename Kernel>
void Run(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch, int width,
         int height, int opacity) {
    const int o = ClampOpacity(opacity);
    Kernel kernel;
    kernel.opacity = o;
    kernel.opacity16 = Set16(o);
    RunRows(kernel, dst, dstPitch, src, srcPitch, width, height);
}

}  // namespace

void AddBlendRoutines(PixelRoutines& routines) {
    routines.screenBlend_8888_8888 = Run<ScreenKernel>;
    routines.overlayBlend_8888_8888 = Run<OverlayKernel>;
    routines.multiplyBlend_8888_8888 = Run<MultiplyKernel>;
    routines.addBlend_8888_8888 = Run<AddKernel>;
}

}  // namespace vosk::sse2

#endif
