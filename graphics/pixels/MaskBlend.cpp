// Glyph-mask rows (see PixelRoutines::maskBlend_8_8888): a scalar layer, the reference, and an
// SSE2 layer that gives the same bytes.
#include "graphics/pixels/MaskBlend.h"

#include <cstring>

#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdSse2.h"

namespace vosk {
namespace {

inline void BlendOne(u8* dst, u32 colour, u32 a) {
    if (a == 0) return;
    u32 d;
    std::memcpy(&d, dst, 4);
    d = BlendMaskPixel(colour, a, d);
    std::memcpy(dst, &d, 4);
}

void BlendRowScalar(u8* dst, const u8* mask, i32 count, u32 colour) {
    for (i32 i = 0; i < count; ++i) BlendOne(dst + 4 * i, colour, mask[i]);
}

#if defined(__SSE2__)
// Four pixels in 16-bit lanes, two per register: D * (256 - a) + S * a never passes 65280.
inline __m128i BlendTwo(__m128i d16, __m128i a16, __m128i colour16, __m128i alphaLanes) {
    const __m128i s16 = _mm_or_si128(colour16, _mm_and_si128(a16, alphaLanes));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), a16);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(d16, keep), _mm_mullo_epi16(s16, a16));
    return _mm_srli_epi16(sum, 8);
}

void BlendFour(u8* dst, u32 maskBytes, __m128i colour16, __m128i alphaLanes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a8 = _mm_cvtsi32_si128(static_cast<int>(maskBytes));
    const __m128i a16 = _mm_unpacklo_epi8(a8, zero);        // a0 a1 a2 a3
    const __m128i pairs = _mm_unpacklo_epi16(a16, a16);     // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i low = _mm_unpacklo_epi32(pairs, pairs);   // a0 x4, a1 x4
    const __m128i high = _mm_unpackhi_epi32(pairs, pairs);  // a2 x4, a3 x4
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i lo = BlendTwo(_mm_unpacklo_epi8(d, zero), low, colour16, alphaLanes);
    const __m128i hi = BlendTwo(_mm_unpackhi_epi8(d, zero), high, colour16, alphaLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

void BlendRowSse2(u8* dst, const u8* mask, i32 count, u32 colour) {
    i32 i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour8 = _mm_cvtsi32_si128(static_cast<int>(colour & 0xFFFFFF));
    const __m128i colour16 =
        _mm_unpacklo_epi64(_mm_unpacklo_epi8(colour8, zero), _mm_unpacklo_epi8(colour8, zero));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    for (; i + 4 <= count; i += 4) {
        u32 maskBytes;
        std::memcpy(&maskBytes, mask + i, 4);
        // Glyph masks are mostly empty around the strokes.
        if (maskBytes == 0) continue;
        BlendFour(dst + 4 * i, maskBytes, colour16, alphaLanes);
    }
    for (; i < count; ++i) BlendOne(dst + 4 * i, colour, mask[i]);
}
#endif

}  // namespace

void BlendMaskRow(u8* dst, const u8* mask, i32 count, u32 colour) {
    ActivePixelRoutines().maskBlend_8_8888(dst, mask, count, colour);
}

namespace scalar {
void AddMaskRoutines(PixelRoutines& routines) {
    routines.maskBlend_8_8888 = BlendRowScalar;
}
}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {
void AddMaskRoutines(PixelRoutines& routines) {
    routines.maskBlend_8_8888 = BlendRowSse2;
}
}  // namespace sse2
#endif

}  // namespace vosk
