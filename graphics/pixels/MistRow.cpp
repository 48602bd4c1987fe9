// Mist rows (see PixelRoutines::mist_8_8888): the scalar layer, the reference, and the SSE2
// layer that gives the same bytes.
#include "graphics/pixels/MistRow.h"

#include <cstring>

#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdSse2.h"

namespace vosk {
namespace {

void MistRowScalar(u8* dst, const u8* mask, i32 count, u32 strength) {
    for (i32 i = 0; i < count; ++i) {
        u32 pixel;
        std::memcpy(&pixel, dst + 4 * i, 4);
        pixel = MistPixel(pixel, mask[i], strength);
        std::memcpy(dst + 4 * i, &pixel, 4);
    }
}

#if defined(__SSE2__)
// Four pixels of the mist: the new alpha from 16-bit lanes, kept where the mask is 0.
inline __m128i MistFour(__m128i pixels, __m128i alpha16, __m128i uncovered16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i uncovered = _mm_unpacklo_epi16(uncovered16, uncovered16);
    const __m128i mist = _mm_or_si128(_mm_slli_epi32(_mm_unpacklo_epi16(alpha16, zero), 24),
                                      _mm_set1_epi32(0xFFFFFF));
    return _mm_or_si128(_mm_and_si128(uncovered, pixels), _mm_andnot_si128(uncovered, mist));
}

void MistRowSse2(u8* dst, const u8* mask, i32 count, u32 strength) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<short>(std::min(strength, kMistStrongest)));
    const __m128i limit = _mm_set1_epi16(static_cast<short>(kMistLimit));
    i32 i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i a8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + i));
        const __m128i a16 = _mm_unpacklo_epi8(a8, zero);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a8, zero)) == 0xFFFF) continue;
        // (a x k) >> 9 from the product's halves: at most 253 << 7 | 127, so within 15 bits.
        const __m128i gain = _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(a16, k), 7),
                                          _mm_srli_epi16(_mm_mullo_epi16(a16, k), 9));
        u8* at = dst + 4 * i;
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
        const __m128i old16 = _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
        const __m128i alpha16 = _mm_min_epi16(_mm_add_epi16(old16, gain), limit);
        const __m128i uncovered16 = _mm_cmpeq_epi16(a16, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), MistFour(p0, alpha16, uncovered16));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(at + 16),
            MistFour(p1, _mm_unpackhi_epi64(alpha16, zero), _mm_unpackhi_epi64(uncovered16, zero)));
    }
    MistRowScalar(dst + 4 * i, mask + i, count - i, strength);
}
#endif

}  // namespace

void MistRow(u8* dst, const u8* mask, i32 count, u32 strength) {
    ActivePixelRoutines().mist_8_8888(dst, mask, count, strength);
}

namespace scalar {
void AddMistRoutines(PixelRoutines& routines) {
    routines.mist_8_8888 = MistRowScalar;
}
}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {
void AddMistRoutines(PixelRoutines& routines) {
    routines.mist_8_8888 = MistRowSse2;
}
}  // namespace sse2
#endif

}  // namespace vosk
