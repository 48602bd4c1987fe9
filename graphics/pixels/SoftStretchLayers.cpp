// The two halves of the software stretch (see PixelRoutines::stretchPairs_8888_16161616 and
// stretchAverage_16161616_8888) in every layer; the scalar layer is the reference, and the wider
// layers hand it the pixels left over at the end of a row.
#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdAvx2.h"
#include "graphics/pixels/SimdSse2.h"

namespace vosk {
namespace {

// The four bytes of a pixel in the four 16-bit lanes of a word.
inline u64 Spread(u32 p) {
    u64 v = p;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    return (v | v << 8) & 0x00FF00FF00FF00FFull;
}

void PairsScalar(u64* out, const u8* row, i32 /*rowWidth*/, const i32* near, const i32* far,
                 i32 count) {
    for (i32 t = 0; t < count; ++t)
        out[t] = Spread(pixel::Load(row + 4 * near[t])) + Spread(pixel::Load(row + 4 * far[t]));
}

void AverageScalar(u8* out, const u64* upper, const u64* lower, i32 count) {
    for (i32 t = 0; t < count; ++t) {
        const u64 sum = (upper[t] + lower[t]) >> 2 & 0x00FF00FF00FF00FFull;
        const u64 packed = (sum | sum >> 8) & 0x0000FFFF0000FFFFull;
        pixel::Store(out + 4 * t, static_cast<u32>(packed | packed >> 16) | 0xFF000000u);
    }
}

#if defined(__SSE2__)
inline __m128i LoadPixel(const u8* row, i32 x) {
    return _mm_cvtsi32_si128(static_cast<int>(pixel::Load(row + 4 * x)));
}

void PairsSse2(u64* out, const u8* row, i32 rowWidth, const i32* near, const i32* far, i32 count) {
    i32 t = 0;
    for (; t + 2 <= count; t += 2) {
        const __m128i a = _mm_unpacklo_epi32(LoadPixel(row, near[t]), LoadPixel(row, near[t + 1]));
        const __m128i b = _mm_unpacklo_epi32(LoadPixel(row, far[t]), LoadPixel(row, far[t + 1]));
        const __m128i sum = _mm_add_epi16(sse2::LowPixelsX8u16(a), sse2::LowPixelsX8u16(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + t), sum);
    }
    PairsScalar(out + t, row, rowWidth, near + t, far + t, count - t);
}

inline __m128i AverageTwo(const u64* upper, const u64* lower) {
    const __m128i sum = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower)));
    return _mm_srli_epi16(sum, 2);
}

void AverageSse2(u8* out, const u64* upper, const u64* lower, i32 count) {
    const __m128i opaque = sse2::Set32(0xFF000000u);
    i32 t = 0;
    for (; t + 4 <= count; t += 4) {
        const __m128i four = _mm_packus_epi16(AverageTwo(upper + t, lower + t),
                                              AverageTwo(upper + t + 2, lower + t + 2));
        sse2::Store4(out + 4 * t, _mm_or_si128(four, opaque));
    }
    AverageScalar(out + 4 * t, upper + t, lower + t, count - t);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The near and far samples of eight target pixels. Where they all lie within eight source pixels
// from the first near one (a picture enlarged, read where the row has eight pixels left), both
// come from one load, shuffled; elsewhere they are gathered one by one.
struct Samples8 {
    __m256i near, far;
};

VOSK_AVX2 inline Samples8 LoadSamples8(const u8* row, i32 rowWidth, const i32* near,
                                       const i32* far) {
    const __m256i nearIndex = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(near));
    const __m256i farIndex = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(far));
    const i32 first = near[0];
    const __m256i base = _mm256_set1_epi32(first);
    const __m256i nearOffset = _mm256_sub_epi32(nearIndex, base);
    const __m256i farOffset = _mm256_sub_epi32(farIndex, base);
    // Offsets below the first index wrap to large unsigned values and fail the test too.
    const __m256i largest = _mm256_max_epu32(nearOffset, farOffset);
    const __m256i inWindow =
        _mm256_cmpeq_epi32(_mm256_min_epu32(largest, _mm256_set1_epi32(7)), largest);
    if (first <= rowWidth - 8 && _mm256_movemask_epi8(inWindow) == -1) {
        const __m256i window =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * first));
        return {_mm256_permutevar8x32_epi32(window, nearOffset),
                _mm256_permutevar8x32_epi32(window, farOffset)};
    }
    const int* pixels = reinterpret_cast<const int*>(row);
    return {_mm256_i32gather_epi32(pixels, nearIndex, 4),
            _mm256_i32gather_epi32(pixels, farIndex, 4)};
}

VOSK_AVX2 inline __m256i SumHalf(__m128i a, __m128i b) {
    return _mm256_add_epi16(_mm256_cvtepu8_epi16(a), _mm256_cvtepu8_epi16(b));
}

VOSK_AVX2 void PairsAvx2(u64* out, const u8* row, i32 rowWidth, const i32* near, const i32* far,
                         i32 count) {
    i32 t = 0;
    for (; t + 8 <= count; t += 8) {
        const Samples8 samples = LoadSamples8(row, rowWidth, near + t, far + t);
        const __m256i a = samples.near, b = samples.far;
        avx2::Store8(reinterpret_cast<u8*>(out + t),
                     SumHalf(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b)));
        avx2::Store8(reinterpret_cast<u8*>(out + t + 4),
                     SumHalf(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1)));
    }
    PairsScalar(out + t, row, rowWidth, near + t, far + t, count - t);
}

VOSK_AVX2 inline __m256i AverageFour(const u64* upper, const u64* lower) {
    const __m256i sum = _mm256_add_epi16(avx2::Load8(reinterpret_cast<const u8*>(upper)),
                                         avx2::Load8(reinterpret_cast<const u8*>(lower)));
    return _mm256_srli_epi16(sum, 2);
}

VOSK_AVX2 void AverageAvx2(u8* out, const u64* upper, const u64* lower, i32 count) {
    const __m256i opaque = avx2::Set32(0xFF000000u);
    i32 t = 0;
    for (; t + 8 <= count; t += 8) {
        // The pack works within 128-bit halves: put the four quarters back in order.
        const __m256i packed = _mm256_packus_epi16(AverageFour(upper + t, lower + t),
                                                   AverageFour(upper + t + 4, lower + t + 4));
        const __m256i eight = _mm256_permute4x64_epi64(packed, 0xD8);
        avx2::Store8(out + 4 * t, _mm256_or_si256(eight, opaque));
    }
    AverageScalar(out + 4 * t, upper + t, lower + t, count - t);
}
#endif

}  // namespace

void scalar::AddStretchRoutines(PixelRoutines& routines) {
    routines.stretchPairs_8888_16161616 = PairsScalar;
    routines.stretchAverage_16161616_8888 = AverageScalar;
}

#if defined(__SSE2__)
void sse2::AddStretchRoutines(PixelRoutines& routines) {
    routines.stretchPairs_8888_16161616 = PairsSse2;
    routines.stretchAverage_16161616_8888 = AverageSse2;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
void avx2::AddStretchRoutines(PixelRoutines& routines) {
    routines.stretchPairs_8888_16161616 = PairsAvx2;
    routines.stretchAverage_16161616_8888 = AverageAvx2;
}
#endif

}  // namespace vosk
