// The device's source-over blend of texels drawn one per pixel, the loop the compositor spends
// its time in (see PixelRoutines::deviceOver_8888_8888): a scalar layer, the reference, and an
// SSE2 layer that gives the same bytes.
#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"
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

}  // namespace

void AddDeviceRoutines(PixelRoutines& routines) {
    routines.deviceOver_8888_8888 = OverRows;
}

}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {
namespace {

struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    u32 opacity;
    __m128i opacity16 = Set16(static_cast<int>(opacity));

    bool HasOpaquePath() const { return opacity == 255; }
    u32 Pixel(u32 s, u32 d) const { return OverPixel(s, d, opacity); }
    __m128i Opaque(__m128i s, __m128i) const { return s; }
    __m128i Transparent(__m128i d) const { return d; }

    static __m128i Round255X8u16(__m128i x) {
        const __m128i y = _mm_add_epi16(x, Set16(128));
        return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
    }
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

}  // namespace

void AddDeviceRoutines(PixelRoutines& routines) {
    routines.deviceOver_8888_8888 = OverRows;
}

}  // namespace sse2
#endif

}  // namespace vosk
