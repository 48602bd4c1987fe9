// The rows of the screen transitions' blends (see PixelRoutines::fade_8888_8888_8888,
// ruleFade_8888_8888_8888, ruleWipe_8888_8888, average_8888_8888 and gather_8888_8888) in every
// layer; the scalar layer is the reference, and the SIMD layers hand the pixels left over at the
// end of a row to the layer below.
#include <algorithm>

#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdAvx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vosk {
namespace {

// from + ((to - from) x amount) >> 8 in each colour byte (the shift floors), alpha 255.
inline u32 Mix(u32 from, u32 to, i32 amount) {
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const i32 f = static_cast<i32>(from >> shift & 0xFF);
        const i32 t = static_cast<i32>(to >> shift & 0xFF);
        out |= static_cast<u32>(f + ((t - f) * amount >> 8)) << shift;
    }
    return out;
}

inline i32 RuleAmount(u8 rule, i32 progress) {
    return std::clamp(rule + progress - 256, 0, 255);
}

void FadeScalar(u8* out, const u8* from, const u8* to, i32 count, i32 amount) {
    for (i32 x = 0; x < count; ++x)
        pixel::Store(out + 4 * x, Mix(pixel::Load(from + 4 * x), pixel::Load(to + 4 * x), amount));
}

void RuleFadeScalar(u8* out, const u8* from, const u8* to, const u8* rule, i32 ruleStep, i32 count,
                    i32 progress) {
    for (i32 x = 0; x < count; ++x) {
        const i32 amount = RuleAmount(rule[static_cast<std::ptrdiff_t>(x) * ruleStep], progress);
        pixel::Store(out + 4 * x, Mix(pixel::Load(from + 4 * x), pixel::Load(to + 4 * x), amount));
    }
}

void RuleWipeScalar(u8* out, const u8* to, const u8* rule, i32 ruleStep, i32 count, i32 low,
                    i32 high) {
    for (i32 x = 0; x < count; ++x) {
        const i32 r = rule[static_cast<std::ptrdiff_t>(x) * ruleStep];
        if (low <= r && r <= high) pixel::Store(out + 4 * x, pixel::Load(to + 4 * x));
    }
}

// floor((a + b) / 2) in each byte, without carries between bytes.
inline u32 Mean(u32 a, u32 b) {
    return ((a ^ b) & 0xFEFEFEFEu) / 2 + (a & b);
}

void AverageScalar(u8* out, const u8* other, i32 count) {
    for (i32 x = 0; x < count; ++x)
        pixel::Store(out + 4 * x, Mean(pixel::Load(out + 4 * x), pixel::Load(other + 4 * x)));
}

void GatherScalar(u8* out, const u8* row, const i32* columns, i32 count) {
    for (i32 x = 0; x < count; ++x) pixel::Store(out + 4 * x, pixel::Load(row + 4 * columns[x]));
}

#if defined(__SSE2__)
inline __m128i Load4(const u8* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(u8* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Two pixels in 16-bit lanes; `twice` holds each lane's amount x 2. The high half of
// (d << 7) x (2 amount) is floor(d x amount / 256), the scalar layer's arithmetic shift.
inline __m128i MixHalf(__m128i from, __m128i to, __m128i twice) {
    const __m128i diff = _mm_slli_epi16(_mm_sub_epi16(to, from), 7);
    return _mm_add_epi16(from, _mm_mulhi_epi16(diff, twice));
}

// Four pixels; amounts0 and amounts1 hold the doubled amounts of pixels 0-1 and 2-3.
inline __m128i MixFour(const u8* from, const u8* to, __m128i amounts0, __m128i amounts1) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i f = Load4(from), t = Load4(to);
    const __m128i low = MixHalf(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(t, zero), amounts0);
    const __m128i high = MixHalf(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(t, zero), amounts1);
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

void FadeSse2(u8* out, const u8* from, const u8* to, i32 count, i32 amount) {
    const __m128i twice = _mm_set1_epi16(static_cast<short>(2 * amount));
    i32 x = 0;
    for (; x + 4 <= count; x += 4)
        Store4(out + 4 * x, MixFour(from + 4 * x, to + 4 * x, twice, twice));
    FadeScalar(out + 4 * x, from + 4 * x, to + 4 * x, count - x, amount);
}

// The rule values of four pixels in 32-bit lanes.
inline __m128i RuleFour(const u8* rule, i32 ruleStep) {
    const __m128i zero = _mm_setzero_si128();
    if (ruleStep == 4) return _mm_and_si128(Load4(rule), _mm_set1_epi32(0xFF));
    u32 bytes = 0;
    for (int i = 0; i < 4; ++i) bytes |= static_cast<u32>(rule[i * ruleStep]) << (8 * i);
    const __m128i packed = _mm_cvtsi32_si128(static_cast<int>(bytes));
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(packed, zero), zero);
}

// Each pixel's doubled amount spread over its four 16-bit lanes: pixels 0-1 and 2-3 of the four
// amounts in the low half of `amounts`.
inline void SpreadLow(__m128i amounts, __m128i* first, __m128i* second) {
    const __m128i pairs = _mm_unpacklo_epi16(amounts, amounts);
    *first = _mm_unpacklo_epi32(pairs, pairs);
    *second = _mm_unpackhi_epi32(pairs, pairs);
}

// Eight rule values as 16-bit lanes.
inline __m128i RuleEight(const u8* rule, i32 ruleStep) {
    const __m128i zero = _mm_setzero_si128();
    if (ruleStep == 1)
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rule)), zero);
    const __m128i low = RuleFour(rule, ruleStep), high = RuleFour(rule + 4 * ruleStep, ruleStep);
    return _mm_packs_epi32(low, high);
}

void RuleFadeSse2(u8* out, const u8* from, const u8* to, const u8* rule, i32 ruleStep, i32 count,
                  i32 progress) {
    // Outside 0..511 every amount is 0 or 255 alike; inside, the sums fit 16 bits.
    const __m128i offset = _mm_set1_epi16(static_cast<short>(std::clamp(progress, 0, 511) - 256));
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    i32 x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i sum = _mm_add_epi16(RuleEight(rule + x * ruleStep, ruleStep), offset);
        const __m128i amounts = _mm_slli_epi16(_mm_min_epi16(_mm_max_epi16(sum, zero), top), 1);
        __m128i a0, a1, a2, a3;
        SpreadLow(amounts, &a0, &a1);
        SpreadLow(_mm_unpackhi_epi64(amounts, amounts), &a2, &a3);
        Store4(out + 4 * x, MixFour(from + 4 * x, to + 4 * x, a0, a1));
        Store4(out + 4 * x + 16, MixFour(from + 4 * x + 16, to + 4 * x + 16, a2, a3));
    }
    RuleFadeScalar(out + 4 * x, from + 4 * x, to + 4 * x, rule + x * ruleStep, ruleStep, count - x,
                   progress);
}

inline void TakeFour(u8* out, const u8* to, __m128i take) {
    const __m128i kept = _mm_andnot_si128(take, Load4(out));
    Store4(out, _mm_or_si128(kept, _mm_and_si128(take, Load4(to))));
}

// The scalar Mean in 32-bit lanes: the masked half cannot carry out of its byte.
inline __m128i MeanFour(__m128i a, __m128i b) {
    const __m128i half = _mm_srli_epi32(
        _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(static_cast<char>(0xFE))), 1);
    return _mm_add_epi32(half, _mm_and_si128(a, b));
}

void AverageSse2(u8* out, const u8* other, i32 count) {
    i32 x = 0;
    for (; x + 4 <= count; x += 4)
        Store4(out + 4 * x, MeanFour(Load4(out + 4 * x), Load4(other + 4 * x)));
    AverageScalar(out + 4 * x, other + 4 * x, count - x);
}

void RuleWipeSse2(u8* out, const u8* to, const u8* rule, i32 ruleStep, i32 count, i32 low,
                  i32 high) {
    // Rule values are 0..255: bounds beyond that range act as -1 and 256.
    const __m128i below = _mm_set1_epi16(static_cast<short>(std::clamp(low, 0, 256) - 1));
    const __m128i above = _mm_set1_epi16(static_cast<short>(std::clamp(high, -1, 255) + 1));
    i32 x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i r = RuleEight(rule + x * ruleStep, ruleStep);
        const __m128i take = _mm_and_si128(_mm_cmpgt_epi16(r, below), _mm_cmplt_epi16(r, above));
        if (_mm_movemask_epi8(take) == 0) continue;
        TakeFour(out + 4 * x, to + 4 * x, _mm_unpacklo_epi16(take, take));
        TakeFour(out + 4 * x + 16, to + 4 * x + 16, _mm_unpackhi_epi16(take, take));
    }
    RuleWipeScalar(out + 4 * x, to + 4 * x, rule + x * ruleStep, ruleStep, count - x, low, high);
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// Eight pixels; within each 128-bit half the unpacks take pixels 0-1 (4-5) and 2-3 (6-7), and
// the pack puts them back in order.
VOSK_AVX2 inline __m256i MixHalf8(__m256i from, __m256i to, __m256i twice) {
    const __m256i diff = _mm256_slli_epi16(_mm256_sub_epi16(to, from), 7);
    return _mm256_add_epi16(from, _mm256_mulhi_epi16(diff, twice));
}

VOSK_AVX2 inline __m256i MixEight(const u8* from, const u8* to, __m256i low, __m256i high) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i f = avx2::Load8(from), t = avx2::Load8(to);
    const __m256i a = MixHalf8(_mm256_unpacklo_epi8(f, zero), _mm256_unpacklo_epi8(t, zero), low);
    const __m256i b = MixHalf8(_mm256_unpackhi_epi8(f, zero), _mm256_unpackhi_epi8(t, zero), high);
    return _mm256_or_si256(_mm256_packus_epi16(a, b), avx2::Set32(0xFF000000u));
}

VOSK_AVX2 void FadeAvx2(u8* out, const u8* from, const u8* to, i32 count, i32 amount) {
    const __m256i twice = _mm256_set1_epi16(static_cast<short>(2 * amount));
    i32 x = 0;
    for (; x + 8 <= count; x += 8)
        avx2::Store8(out + 4 * x, MixEight(from + 4 * x, to + 4 * x, twice, twice));
    FadeSse2(out + 4 * x, from + 4 * x, to + 4 * x, count - x, amount);
}

VOSK_AVX2 void AverageAvx2(u8* out, const u8* other, i32 count) {
    const __m256i mask = _mm256_set1_epi8(static_cast<char>(0xFE));
    i32 x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i a = avx2::Load8(out + 4 * x), b = avx2::Load8(other + 4 * x);
        const __m256i half = _mm256_srli_epi32(_mm256_and_si256(_mm256_xor_si256(a, b), mask), 1);
        avx2::Store8(out + 4 * x, _mm256_add_epi32(half, _mm256_and_si256(a, b)));
    }
    AverageSse2(out + 4 * x, other + 4 * x, count - x);
}

VOSK_AVX2 void GatherAvx2(u8* out, const u8* row, const i32* columns, i32 count) {
    const int* base = reinterpret_cast<const int*>(row);
    i32 x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        avx2::Store8(out + 4 * x, _mm256_i32gather_epi32(base, at, 4));
    }
    GatherScalar(out + 4 * x, row, columns + x, count - x);
}

// Rule values of one byte each (an 8-bit rule picture), 32 at a time: unsigned byte bounds
// pick the pixels, and each group of eight with any picked takes them from `to`.
VOSK_AVX2 void RuleWipeAvx2(u8* out, const u8* to, const u8* rule, i32 ruleStep, i32 count, i32 low,
                            i32 high) {
    if (ruleStep != 1) {
        RuleWipeSse2(out, to, rule, ruleStep, count, low, high);
        return;
    }
    // Rule values are 0..255: outside that range a bound takes nothing or everything.
    const i32 lo = std::max(low, 0), hi = std::min(high, 255);
    if (lo > hi) return;
    const __m256i below = _mm256_set1_epi8(static_cast<char>(lo));
    const __m256i above = _mm256_set1_epi8(static_cast<char>(hi));
    i32 x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + x));
        const __m256i take = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(r, below), r),
                                              _mm256_cmpeq_epi8(_mm256_min_epu8(r, above), r));
        if (_mm256_movemask_epi8(take) == 0) continue;
        alignas(32) u8 picked[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(picked), take);
        for (i32 group = 0; group < 32; group += 8) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(picked + group));
            if (_mm_movemask_epi8(bytes) == 0) continue;
            u8* o = out + 4 * (x + group);
            const __m256i mask = _mm256_cvtepi8_epi32(bytes);
            avx2::Store8(
                o, _mm256_blendv_epi8(avx2::Load8(o), avx2::Load8(to + 4 * (x + group)), mask));
        }
    }
    RuleWipeSse2(out + 4 * x, to + 4 * x, rule + x, 1, count - x, low, high);
}

VOSK_AVX2 void RuleFadeAvx2(u8* out, const u8* from, const u8* to, const u8* rule, i32 ruleStep,
                            i32 count, i32 progress) {
    const __m128i offset = _mm_set1_epi16(static_cast<short>(std::clamp(progress, 0, 511) - 256));
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    // With the eight doubled amounts in both halves, each half of `low` holds the amounts of
    // pixels 0-1 (4-5) and `high` those of 2-3 (6-7), four lanes each, as MixEight wants them.
    const __m256i lowOrder = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9,
                                              8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i highOrder =
        _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13, 12, 13, 12,
                         13, 14, 15, 14, 15, 14, 15, 14, 15);
    i32 x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i sum = _mm_add_epi16(RuleEight(rule + x * ruleStep, ruleStep), offset);
        const __m128i amounts = _mm_slli_epi16(_mm_min_epi16(_mm_max_epi16(sum, zero), top), 1);
        const __m256i both = _mm256_broadcastsi128_si256(amounts);
        avx2::Store8(out + 4 * x,
                     MixEight(from + 4 * x, to + 4 * x, _mm256_shuffle_epi8(both, lowOrder),
                              _mm256_shuffle_epi8(both, highOrder)));
    }
    RuleFadeScalar(out + 4 * x, from + 4 * x, to + 4 * x, rule + x * ruleStep, ruleStep, count - x,
                   progress);
}
#endif

}  // namespace

void scalar::AddTransitionRoutines(PixelRoutines& routines) {
    routines.fade_8888_8888_8888 = FadeScalar;
    routines.ruleFade_8888_8888_8888 = RuleFadeScalar;
    routines.ruleWipe_8888_8888 = RuleWipeScalar;
    routines.average_8888_8888 = AverageScalar;
    routines.gather_8888_8888 = GatherScalar;
}

#if defined(__SSE2__)
void sse2::AddTransitionRoutines(PixelRoutines& routines) {
    routines.fade_8888_8888_8888 = FadeSse2;
    routines.ruleFade_8888_8888_8888 = RuleFadeSse2;
    routines.ruleWipe_8888_8888 = RuleWipeSse2;
    routines.average_8888_8888 = AverageSse2;
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
void avx2::AddTransitionRoutines(PixelRoutines& routines) {
    routines.fade_8888_8888_8888 = FadeAvx2;
    routines.ruleFade_8888_8888_8888 = RuleFadeAvx2;
    routines.ruleWipe_8888_8888 = RuleWipeAvx2;
    routines.average_8888_8888 = AverageAvx2;
    routines.gather_8888_8888 = GatherAvx2;
}
#endif

}  // namespace vosk
