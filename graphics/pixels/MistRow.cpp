// Mist rows (see PixelRoutines::mistSum_8_8888): the scalar layer, the reference, and the SSE2
// layer that gives the same bytes.
#include "graphics/pixels/MistRow.h"

#include <cstring>

#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdSse2.h"

namespace vosk {
namespace {

void MistSumRowScalar(u8* dst, i32 x, i32 count, const MistSource* sources, i32 sourceCount) {
    for (i32 i = 0; i < count; ++i) {
        const i64 column = i64{x} + i;
        u32 gains = 0;
        bool covered = false;
        for (i32 s = 0; s < sourceCount; ++s) {
            const MistSource& source = sources[s];
            const i64 at = column - source.left;
            if (at < 0 || at >= source.width) continue;
            const u32 a = source.row[at];
            for (i32 j = 0; j < source.strengths; ++j)
                gains = std::min(gains + MistGain(a, source.strength[j].Value()), kMistLimit);
            covered |= a != 0;
        }
        const u32 pixel = MistPixel(gains, covered);
        std::memcpy(dst + 4 * i, &pixel, 4);
    }
}

#if defined(__SSE2__)
// Sixteen pixels from column x on: the summed gains of pixels 0-7 and 8-15 in 16-bit lanes, and
// the mask bytes of all sources or-ed together.
struct MistBlock16 {
    __m128i gainsLow = _mm_setzero_si128();
    __m128i gainsHigh = _mm_setzero_si128();
    __m128i covered = _mm_setzero_si128();

    MistBlock16(i64 x, const MistSource* sources, i32 sourceCount) {
        const __m128i zero = _mm_setzero_si128();
        for (i32 s = 0; s < sourceCount; ++s) {
            const MistSource& source = sources[s];
            if (x + 16 <= source.left || x >= i64{source.left} + source.width) continue;
            // Bytes outside the row fall on its padding, which adds nothing.
            const __m128i a = sse2::Load4(source.row + (x - source.left));
            covered = _mm_or_si128(covered, a);
            // (a << 8) x k >> 16 >> 1 is (a x k) >> 9, exact for every 16-bit k.
            const __m128i low = _mm_unpacklo_epi8(zero, a), high = _mm_unpackhi_epi8(zero, a);
            for (i32 j = 0; j < source.strengths; ++j) {
                const __m128i k =
                    _mm_load_si128(reinterpret_cast<const __m128i*>(source.strength[j].lanes));
                gainsLow = _mm_adds_epu16(gainsLow, _mm_srli_epi16(_mm_mulhi_epu16(low, k), 1));
                gainsHigh = _mm_adds_epu16(gainsHigh, _mm_srli_epi16(_mm_mulhi_epu16(high, k), 1));
            }
        }
    }

    // Eight pixels: the colour half all ones and the alpha half (alpha << 8) | 0xFF where covered.
    static void Store8(u8* to, __m128i gains, __m128i covered16) {
        const __m128i alpha = _mm_sub_epi16(gains, _mm_subs_epu16(gains, sse2::Set16(kMistLimit)));
        const __m128i lower =
            _mm_xor_si128(_mm_cmpeq_epi16(covered16, _mm_setzero_si128()), sse2::Set16(-1));
        const __m128i upper =
            _mm_and_si128(lower, _mm_or_si128(_mm_slli_epi16(alpha, 8), sse2::Set16(0xFF)));
        sse2::Store4(to, _mm_unpacklo_epi16(lower, upper));
        sse2::Store4(to + 16, _mm_unpackhi_epi16(lower, upper));
    }
    void Store(u8* to) const {
        Store8(to, gainsLow, _mm_unpacklo_epi8(covered, covered));
        Store8(to + 32, gainsHigh, _mm_unpackhi_epi8(covered, covered));
    }
};

void MistSumRowSse2(u8* dst, i32 x, i32 count, const MistSource* sources, i32 sourceCount) {
    i32 i = 0;
    for (; i + 16 <= count; i += 16)
        MistBlock16(i64{x} + i, sources, sourceCount).Store(dst + 4 * i);
    if (i == count) return;
    u8 last[16 * 4];
    MistBlock16(i64{x} + i, sources, sourceCount).Store(last);
    std::memcpy(dst + 4 * i, last, static_cast<size_t>(count - i) * 4);
}
#endif

}  // namespace

void MistSumRow(u8* dst, i32 x, i32 count, const MistSource* sources, i32 sourceCount) {
    ActivePixelRoutines().mistSum_8_8888(dst, x, count, sources, sourceCount);
}

namespace scalar {
void AddMistRoutines(PixelRoutines& routines) {
    routines.mistSum_8_8888 = MistSumRowScalar;
}
}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {
void AddMistRoutines(PixelRoutines& routines) {
    routines.mistSum_8_8888 = MistSumRowSse2;
}
}  // namespace sse2
#endif

}  // namespace vosk
