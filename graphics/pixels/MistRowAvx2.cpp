// Mist rows, AVX2 layer: 64 pixels at a time, each source looked at once per run. A strength
// below 128 fits a signed byte, so one byte-wise multiply-add gives the products of the even
// mask bytes and another those of the odd ones, each exact in 16 bits; the gains stay split so
// until the pixels are written.
#include <cstring>

#include "graphics/pixels/MistRow.h"
#include "graphics/pixels/PixelRoutines.h"

#if defined(__x86_64__) || defined(__i386__)
#include "graphics/pixels/SimdAvx2.h"

namespace vosk::avx2 {

namespace {

constexpr i32 kHalves = 2;
constexpr i32 kRun = 32 * kHalves;
constexpr i32 kWidenFrom = 3;

// 32 pixels: the gains of the even and odd ones, and the mask bytes or-ed together.
struct MistHalf {
    __m256i even, odd, covered;

    VOSK_AVX2 MistHalf() : even(_mm256_setzero_si256()), odd(even), covered(even) {}

    VOSK_AVX2 __m256i Cover(const u8* mask) {
        const __m256i a = Load8(mask);
        covered = _mm256_or_si256(covered, a);
        return a;
    }
    VOSK_AVX2 void AddSmall(__m256i a, __m256i k, __m256i kShifted) {
        even = _mm256_adds_epu16(even, _mm256_srli_epi16(_mm256_maddubs_epi16(a, k), 9));
        odd = _mm256_adds_epu16(odd, _mm256_srli_epi16(_mm256_maddubs_epi16(a, kShifted), 9));
    }
    // Any strength, the bytes widened once for all of a source's strengths: (a << 7) x k >> 16
    // is (a x k) >> 9.
    struct Widened {
        __m256i even, odd;
    };
    VOSK_AVX2 static Widened Widen(__m256i a) {
        return {_mm256_slli_epi16(_mm256_and_si256(a, Set16(0xFF)), 7),
                _mm256_slli_epi16(_mm256_srli_epi16(a, 8), 7)};
    }
    VOSK_AVX2 void AddAny(const Widened& a, __m256i k) {
        even = _mm256_adds_epu16(even, _mm256_mulhi_epu16(a.even, k));
        odd = _mm256_adds_epu16(odd, _mm256_mulhi_epu16(a.odd, k));
    }

    // Byte by byte: blue, green and red 0xFF and alpha the gains up to the limit where covered,
    // all 0 where not. Unpacking works within 128-bit halves, hence the final exchange.
    VOSK_AVX2 void Store(u8* to) const {
        const __m256i limit = Set16(kMistLimit);
        const __m256i alpha = _mm256_or_si256(_mm256_min_epu16(even, limit),
                                              _mm256_slli_epi16(_mm256_min_epu16(odd, limit), 8));
        const __m256i keep =
            _mm256_xor_si256(_mm256_cmpeq_epi8(covered, _mm256_setzero_si256()), Set16(-1));
        const __m256i kept = _mm256_and_si256(alpha, keep);
        StorePixels(to, _mm256_unpacklo_epi8(keep, keep), _mm256_unpacklo_epi8(keep, kept));
        StorePixels(to + 32, _mm256_unpackhi_epi8(keep, keep), _mm256_unpackhi_epi8(keep, kept));
    }
    // Pixels 0-7 at `to` and 16-23 at `to` + 64 from their lower and upper 16 bits.
    VOSK_AVX2 static void StorePixels(u8* to, __m256i lower, __m256i upper) {
        const __m256i first = _mm256_unpacklo_epi16(lower, upper);
        const __m256i second = _mm256_unpackhi_epi16(lower, upper);
        Store8(to, _mm256_permute2x128_si256(first, second, 0x20));
        Store8(to + 64, _mm256_permute2x128_si256(first, second, 0x31));
    }
};

VOSK_AVX2 inline __m256i Load(const u16* lanes) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

template <bool kSmall>
VOSK_AVX2 void MistRun(u8* to, i64 x, const MistSource* sources, i32 sourceCount) {
    MistHalf halves[kHalves];
    for (i32 s = 0; s < sourceCount; ++s) {
        const MistSource& source = sources[s];
        if (x + kRun <= source.left || x >= i64{source.left} + source.width) continue;
        // Bytes outside the row fall on its padding, which adds nothing.
        const u8* mask = source.row + (x - source.left);
        __m256i a[kHalves];
        for (i32 h = 0; h < kHalves; ++h) a[h] = halves[h].Cover(mask + 32 * h);
        // Small strengths multiply bytes at once; widening first pays once a few share it.
        if (kSmall && source.strengths < kWidenFrom) {
            for (i32 j = 0; j < source.strengths; ++j) {
                const MistStrength& strength = source.strength[j];
                const __m256i k = Load(strength.lanes);
                const __m256i kShifted = Load(strength.shifted);
                for (i32 h = 0; h < kHalves; ++h) halves[h].AddSmall(a[h], k, kShifted);
            }
            continue;
        }
        MistHalf::Widened widened[kHalves];
        for (i32 h = 0; h < kHalves; ++h) widened[h] = MistHalf::Widen(a[h]);
        for (i32 j = 0; j < source.strengths; ++j) {
            const __m256i k = Load(source.strength[j].lanes);
            for (i32 h = 0; h < kHalves; ++h) halves[h].AddAny(widened[h], k);
        }
    }
    for (i32 h = 0; h < kHalves; ++h) halves[h].Store(to + 128 * h);
}

template <bool kSmall>
VOSK_AVX2 void MistSumRuns(u8* dst, i64 x, i32 count, const MistSource* sources, i32 sourceCount) {
    i32 i = 0;
    for (; i + kRun <= count; i += kRun) MistRun<kSmall>(dst + 4 * i, x + i, sources, sourceCount);
    if (i == count) return;
    u8 last[kRun * 4];
    MistRun<kSmall>(last, x + i, sources, sourceCount);
    std::memcpy(dst + 4 * i, last, static_cast<size_t>(count - i) * 4);
}

VOSK_AVX2 void MistSumRowAvx2(u8* dst, i32 x, i32 count, const MistSource* sources,
                              i32 sourceCount) {
    bool allSmall = true;
    for (i32 s = 0; s < sourceCount; ++s)
        for (i32 j = 0; j < sources[s].strengths; ++j) allSmall &= sources[s].strength[j].IsSmall();
    if (allSmall)
        MistSumRuns<true>(dst, x, count, sources, sourceCount);
    else
        MistSumRuns<false>(dst, x, count, sources, sourceCount);
}

}  // namespace

void AddMistRoutines(PixelRoutines& routines) {
    routines.mistSum_8_8888 = MistSumRowAvx2;
}

}  // namespace vosk::avx2

#endif
