// The rows of the screen transitions' blends (see PixelRoutines::fade_8888_8888_8888,
// ruleFade_8888_8888_8888 and ruleWipe_8888_8888) in every layer; the scalar layer is the
// reference, and the SSE2 layer hands it the pixels left over at the end of a row.
#include <algorithm>

#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"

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

void RuleFadeSse2(u8* out, const u8* from, const u8* to, const u8* rule, i32 ruleStep, i32 count,
                  i32 progress) {
    const __m128i offset = _mm_set1_epi32(progress - 256);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    i32 x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i sum = _mm_add_epi32(RuleFour(rule + x * ruleStep, ruleStep), offset);
        const __m128i words = _mm_packs_epi32(sum, sum);
        const __m128i amounts = _mm_slli_epi16(_mm_min_epi16(_mm_max_epi16(words, zero), top), 1);
        const __m128i pairs = _mm_unpacklo_epi16(amounts, amounts);
        Store4(out + 4 * x, MixFour(from + 4 * x, to + 4 * x, _mm_unpacklo_epi32(pairs, pairs),
                                    _mm_unpackhi_epi32(pairs, pairs)));
    }
    RuleFadeScalar(out + 4 * x, from + 4 * x, to + 4 * x, rule + x * ruleStep, ruleStep, count - x,
                   progress);
}

void RuleWipeSse2(u8* out, const u8* to, const u8* rule, i32 ruleStep, i32 count, i32 low,
                  i32 high) {
    const __m128i below = _mm_set1_epi32(low - 1), above = _mm_set1_epi32(high + 1);
    i32 x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i r = RuleFour(rule + x * ruleStep, ruleStep);
        const __m128i take = _mm_and_si128(_mm_cmpgt_epi32(r, below), _mm_cmplt_epi32(r, above));
        const __m128i kept = _mm_andnot_si128(take, Load4(out + 4 * x));
        Store4(out + 4 * x, _mm_or_si128(kept, _mm_and_si128(take, Load4(to + 4 * x))));
    }
    RuleWipeScalar(out + 4 * x, to + 4 * x, rule + x * ruleStep, ruleStep, count - x, low, high);
}
#endif

}  // namespace

void scalar::AddTransitionRoutines(PixelRoutines& routines) {
    routines.fade_8888_8888_8888 = FadeScalar;
    routines.ruleFade_8888_8888_8888 = RuleFadeScalar;
    routines.ruleWipe_8888_8888 = RuleWipeScalar;
}

#if defined(__SSE2__)
void sse2::AddTransitionRoutines(PixelRoutines& routines) {
    routines.fade_8888_8888_8888 = FadeSse2;
    routines.ruleFade_8888_8888_8888 = RuleFadeSse2;
    routines.ruleWipe_8888_8888 = RuleWipeSse2;
}
#endif

}  // namespace vosk
