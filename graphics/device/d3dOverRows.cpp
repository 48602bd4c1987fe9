/*
 * Blends rows of 32-bit texels over rows of pixels, with the texel alpha scaled by an opacity, in
 * a scalar loop and an SSE2 kernel that give the same bytes. OverPixel is the rule both follow:
 * the scalar loop calls it per pixel, the kernel's Pixel hook calls it, and the kernel's 16-bit
 * lane arithmetic mirrors it. ActiveDeviceOverRows picks one routine on its first call and keeps
 * it for the process.
 */
#include "graphics/device/d3dOverRows.h"

#include "graphics/pixels/CpuFeatures.h"
#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/SimdSse2.h"

namespace vosk {
namespace {

// round(x / 255) for 0 <= x <= 65025.
inline u32 Round255(u32 x) {
    // The 128 makes it round to nearest; adding y >> 8 corrects for dividing by 256 rather than
    // 255. Example: x = 255 x 200 = 51000 gives y = 51128, y >> 8 = 199, and (51128 + 199) >> 8 =
    // 200.
    const u32 y = x + 128;
    return (y + (y >> 8)) >> 8;
}

inline u32 OverPixel(u32 t, u32 d, u32 opacity) {
    // Full opacity skips the multiply. Otherwise, texel alpha 200 at opacity 128 gives round(25600
    // / 255) = 100.
    const u32 a = opacity == 255 ? t >> 24 : Round255((t >> 24) * opacity);
    // A zero weight leaves the pixel exactly as it was.
    if (a == 0) return d;
    // At a = 255 the weighted sum is the texel itself, so it is returned with an opaque alpha.
    if (a == 255) return t | 0xFF000000u;
    // The alpha byte is replaced by a, so the loop below blends alpha with a as its source, the
    // same way it blends the colours.
    const u32 s = (t & 0x00FFFFFFu) | (a << 24);
    const u32 inv = 255 - a;
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Round255(((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * inv) << shift;
    return out;
}

#if defined(__SSE2__)
// Hooks passed to sse2::RunRows. Opaque returns the texels unchanged, which is correct only when
// opacity is 255, as HasOpaquePath reports. Transparent returns the pixels, which matches
// OverPixel when a = 0.
struct OverKernel {
    static constexpr bool kSkipTransparent = true;
    u32 opacity;
    // Declared after opacity, so opacity is already set when this member's initialiser reads it.
    __m128i opacity16 = sse2::Set16(static_cast<int>(opacity));

    bool HasOpaquePath() const { return opacity == 255; }
    u32 Pixel(u32 s, u32 d) const { return OverPixel(s, d, opacity); }
    __m128i Opaque(__m128i s, __m128i) const { return s; }
    __m128i Transparent(__m128i d) const { return d; }

    // The lane-wise form of Round255. Lanes reach at most 65025 + 128, which still fits an
    // unsigned 16-bit lane, and the shifts are logical.
    static __m128i Round255X8u16(__m128i x) {
        const __m128i y = _mm_add_epi16(x, sse2::Set16(128));
        return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
    }
    __m128i Half(__m128i s, __m128i d) const {
        __m128i a = sse2::BroadcastAlphaX8u16(s);
        if (opacity != 255) {
            // The scaled alpha is written into each pixel's alpha lane, so alpha blends with a as
            // its source, as in OverPixel.
            a = Round255X8u16(_mm_mullo_epi16(a, opacity16));
            s = sse2::Select(sse2::AlphaLanesX8u16(), a, s);
        }
        const __m128i inv = _mm_sub_epi16(sse2::Set16(255), a);
        // Each product is at most 255 x 255, and the two weights add up to 255, so the sum never
        // exceeds 65025 and cannot wrap.
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv));
        return Round255X8u16(sum);
    }
    __m128i Vector(__m128i s, __m128i d) const {
        // Four pixels are widened into two halves of two pixels each, so every byte gets a 16-bit
        // lane for the products.
        const __m128i lo = Half(sse2::LowPixelsX8u16(s), sse2::LowPixelsX8u16(d));
        const __m128i hi = Half(sse2::HighPixelsX8u16(s), sse2::HighPixelsX8u16(d));
        // With a reduced opacity some texels reach a = 0 in the vector and must stay untouched:
        // the formula gives d for them exactly, so no mask is needed.
        return sse2::PackX16u8(lo, hi);
    }
};

void OverRowsSse2(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                  int width, int height, u32 opacity) {
    sse2::RunRows(OverKernel{opacity}, dst, dstPitch, src, srcPitch, width, height);
}
#endif

}  // namespace

void DeviceOverRowsScalar(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                          int width, int height, u32 opacity) {
    // Pitches are in bytes and may differ between source and target; each pixel takes 4 bytes.
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x)
            pixel::Store(dst + 4 * x,
                         OverPixel(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x), opacity));
    }
}

DeviceOverRows DeviceOverRowsSse2() {
#if defined(__SSE2__)
    // Both conditions are needed: the build must compile SSE2 and the processor must support it.
    if (SimdLevelSupported(SimdLevel::Sse2)) return &OverRowsSse2;
#endif
    return nullptr;
}

DeviceOverRows ActiveDeviceOverRows() {
    // The function-local static is initialised once, thread-safely. The SSE2 routine is used only
    // when the active SIMD level allows it, so a lower level forces the scalar loop.
    static const DeviceOverRows chosen = [] {
        DeviceOverRows sse2 = DeviceOverRowsSse2();
        return ActiveSimdLevel() >= SimdLevel::Sse2 && sse2 ? sse2 : &DeviceOverRowsScalar;
    }();
    return chosen;
}

}  // namespace vosk
