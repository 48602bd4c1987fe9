// Blend modes 1 to 4, AVX2 layer: the SSE2 layer's formulas on eight pixels at a time.
#include "graphics/pixels/PixelRoutines.h"

#if defined(__x86_64__) || defined(__i386__)
#include "graphics/pixels/SimdAvx2.h"

namespace vosk::avx2 {

namespace {

// Takes the alpha byte of each pixel from d, where the mask is set, and the three colour bytes
// from colours.
VOSK_AVX2 inline __m256i WithDestinationAlpha(__m256i colours, __m256i d) {
    return Select(Set32(0xff000000u), d, colours);
}

// See the SSE2 layer: the opacity, the scaled source alpha a, and the opaque shortcut at full
// opacity. Kernels give Half(s16, d16) and OpaqueHalf(s16, d16) on 16-bit lanes.
struct BlendKernelBase {
    static constexpr bool kSkipTransparent = true;
    // The clamped opacity set by Run; 255 turns off the alpha scaling and turns on the opaque
    // path.
    int opacity;
    // The opacity in every 16-bit lane, so that one multiply scales all sixteen alpha lanes.
    __m256i opacity16;

    bool HasOpaquePath() const { return opacity == 255; }
    VOSK_AVX2 __m256i ScaledAlpha(__m256i s16) const {
        const __m256i alpha = BroadcastAlphaX16u16(s16);
        if (opacity == 255) return alpha;
        // Matches the scalar opacity table, floor(alpha * opacity / 255): alpha 200 at opacity 128
        // gives 100. The product is at most 255 * 254, which fits an unsigned 16-bit lane.
        return Div255X16u16(_mm256_mullo_epi16(alpha, opacity16));
    }
};

// The product (255 - d)(255 - m) is at most 65025, within 16 bits. Example: m = 128 and d = 100
// give 155 * 127 = 19685, floored to 77 after the division, so the result is 178, the same as the
// screen table.
VOSK_AVX2 inline __m256i ScreenX16u16(__m256i m, __m256i d) {
    const __m256i full = Set16(255);
    const __m256i product =
        _mm256_mullo_epi16(_mm256_sub_epi16(full, d), _mm256_sub_epi16(full, m));
    return _mm256_sub_epi16(full, Div255X16u16(product));
}

VOSK_AVX2 inline __m256i OverlayX16u16(__m256i m, __m256i d) {
    const __m256i full = Set16(255);
    // For m below 128, d * m is at most 32385, and the shift by 7 gives floor(2dm / 256).
    const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(d, m), 7);
    const __m256i weight = _mm256_sub_epi16(Set16(511), _mm256_add_epi16(m, m));
    // Computed for every lane but kept only where m >= 128. There the weight is at most 255, so
    // the product fits. Example: m = 200 and d = 100 give 155 * 111 >> 8 = 67, so the result is
    // 188.
    const __m256i high = _mm256_sub_epi16(
        full, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, d), weight), 8));
    // A signed compare, correct because every lane holds 0 to 255.
    return Select(_mm256_cmpgt_epi16(Set16(128), m), low, high);
}

struct ScreenKernel : BlendKernelBase {
    // m = 0 already yields d here, so a = 0 needs no mask, unlike Overlay.
    VOSK_AVX2 __m256i Half(__m256i s, __m256i d) const {
        return ScreenX16u16(Div255X16u16(_mm256_mullo_epi16(s, ScaledAlpha(s))), d);
    }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i lo = Half(LowPixelsX16u16(s), LowPixelsX16u16(d));
        const __m256i hi = Half(HighPixelsX16u16(s), HighPixelsX16u16(d));
        // The computed alpha lanes are thrown away and the destination alpha is kept, as the
        // scalar MapChannels does.
        return WithDestinationAlpha(PackX32u8(lo, hi), d);
    }
    // Assumes a = 255 in every lane, so the scaled source is s itself.
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const {
        const __m256i lo = ScreenX16u16(LowPixelsX16u16(s), LowPixelsX16u16(d));
        const __m256i hi = ScreenX16u16(HighPixelsX16u16(s), HighPixelsX16u16(d));
        return WithDestinationAlpha(PackX32u8(lo, hi), d);
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::Screen(s, d, opacity); }
};

struct OverlayKernel : BlendKernelBase {
    VOSK_AVX2 __m256i Half(__m256i s, __m256i d) const {
        const __m256i a = ScaledAlpha(s);
        const __m256i m = Div255X16u16(_mm256_mullo_epi16(s, a));
        // The scalar loop skips pixels with a = 0, but the overlay formula with m = 0 gives 0.
        // With d = 100 that lane would become 0, so the mask keeps 100.
        return Select(_mm256_cmpeq_epi16(a, _mm256_setzero_si256()), d, OverlayX16u16(m, d));
    }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i lo = Half(LowPixelsX16u16(s), LowPixelsX16u16(d));
        const __m256i hi = Half(HighPixelsX16u16(s), HighPixelsX16u16(d));
        return WithDestinationAlpha(PackX32u8(lo, hi), d);
    }
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const {
        const __m256i lo = OverlayX16u16(LowPixelsX16u16(s), LowPixelsX16u16(d));
        const __m256i hi = OverlayX16u16(HighPixelsX16u16(s), HighPixelsX16u16(d));
        return WithDestinationAlpha(PackX32u8(lo, hi), d);
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::Overlay(s, d, opacity); }
};

// See the SSE2 layer for how the quotient by 65025 stays in 16-bit lanes.
struct MultiplyKernel : BlendKernelBase {
    VOSK_AVX2 __m256i Half(__m256i s, __m256i d) const {
        const __m256i full = Set16(255);
        const __m256i a = ScaledAlpha(s);
        const __m256i t = _mm256_mullo_epi16(s, a);
        const __m256i q1 = Div255X16u16(t);
        // (q1 << 8) - q1 is 255 q1, so r1 is the remainder of t by 255. Example: s = 200 and a =
        // 100 give t = 20000, q1 = 78 and r1 = 110.
        const __m256i r1 = _mm256_sub_epi16(t, _mm256_sub_epi16(_mm256_slli_epi16(q1, 8), q1));
        const __m256i fraction = Div255X16u16(_mm256_mullo_epi16(r1, d));
        const __m256i quotient =
            Div255X16u16(_mm256_add_epi16(_mm256_mullo_epi16(q1, d), fraction));
        const __m256i kept = Div255X16u16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)));
        // Continuing the example, kept = floor(150 * 155 / 255) = 91 and the sum is 137, as the
        // scalar formula gives.
        return _mm256_add_epi16(quotient, kept);
    }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i lo = Half(LowPixelsX16u16(s), LowPixelsX16u16(d));
        const __m256i hi = Half(HighPixelsX16u16(s), HighPixelsX16u16(d));
        return WithDestinationAlpha(PackX32u8(lo, hi), d);
    }
    // a = 255: floor(S * D / 255).
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const {
        const __m256i lo = Div255X16u16(_mm256_mullo_epi16(LowPixelsX16u16(s), LowPixelsX16u16(d)));
        const __m256i hi =
            Div255X16u16(_mm256_mullo_epi16(HighPixelsX16u16(s), HighPixelsX16u16(d)));
        return WithDestinationAlpha(PackX32u8(lo, hi), d);
    }
    u32 Pixel(u32 s, u32 d) const { return pixel::Multiply(s, d, opacity); }
};

struct AddKernel : BlendKernelBase {
    VOSK_AVX2 __m256i Addend(__m256i s) const {
        const __m256i a = ScaledAlpha(s);
        const __m256i m = Div255X16u16(_mm256_mullo_epi16(s, a));
        // The alpha lane receives a itself, so the saturating add raises the destination alpha by
        // a, as the scalar Add does.
        return Select(AlphaLanesX16u16(), a, m);
    }
    VOSK_AVX2 __m256i Vector(__m256i s, __m256i d) const {
        const __m256i add = PackX32u8(Addend(LowPixelsX16u16(s)), Addend(HighPixelsX16u16(s)));
        // The byte add saturates at 255: a destination of 200 plus 100 becomes 255.
        return _mm256_adds_epu8(d, add);
    }
    // With a = 255 the source alpha is 255, so the alpha byte saturates to 255.
    VOSK_AVX2 __m256i Opaque(__m256i s, __m256i d) const { return _mm256_adds_epu8(d, s); }
    u32 Pixel(u32 s, u32 d) const { return pixel::Add(s, d, opacity); }
};

template <typename Kernel>
VOSK_AVX2 void Run(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                   int width, int height, int opacity) {
    const int o = ClampOpacity(opacity);
    Kernel kernel;
    kernel.opacity = o;
    kernel.opacity16 = Set16(o);
    // Both kernel fields must be set before RunRows, because Kernel kernel leaves them
    // uninitialised.
    RunRows(kernel, dst, dstPitch, src, srcPitch, width, height);
}

}  // namespace

// Overwrites only the four blend entries with the AVX2 versions and leaves every other entry of
// routines as it was.
void AddBlendRoutines(PixelRoutines& routines) {
    routines.screenBlend_8888_8888 = Run<ScreenKernel>;
    routines.overlayBlend_8888_8888 = Run<OverlayKernel>;
    routines.multiplyBlend_8888_8888 = Run<MultiplyKernel>;
    routines.addBlend_8888_8888 = Run<AddKernel>;
}

}  // namespace vosk::avx2

#endif
