// Mist rows, AVX2 layer: the scalar formula on eight pixels at a time in 32-bit lanes.
#include <cstring>

#include "graphics/pixels/MistRow.h"
#include "graphics/pixels/PixelRoutines.h"

#if defined(__x86_64__) || defined(__i386__)
#include "graphics/pixels/SimdAvx2.h"

namespace vosk::avx2 {

namespace {

VOSK_AVX2 void MistRowAvx2(u8* dst, const u8* mask, i32 count, u32 strength) {
    const __m256i k = Set32(std::min(strength, kMistStrongest));
    const __m256i limit = Set32(kMistLimit);
    const __m256i white = Set32(0xFFFFFFu);
    const __m256i zero = _mm256_setzero_si256();
    i32 i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i a8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + i));
        if (_mm_cvtsi128_si64(a8) == 0) continue;
        const __m256i a = _mm256_cvtepu8_epi32(a8);
        u8* at = dst + 4 * i;
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i gain = _mm256_srli_epi32(_mm256_mullo_epi32(a, k), 9);
        const __m256i alpha =
            _mm256_min_epu32(_mm256_add_epi32(_mm256_srli_epi32(pixels, 24), gain), limit);
        const __m256i mist = _mm256_or_si256(_mm256_slli_epi32(alpha, 24), white);
        const __m256i uncovered = _mm256_cmpeq_epi32(a, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), Select(uncovered, pixels, mist));
    }
    for (; i < count; ++i) {
        u32 pixel;
        std::memcpy(&pixel, dst + 4 * i, 4);
        pixel = MistPixel(pixel, mask[i], strength);
        std::memcpy(dst + 4 * i, &pixel, 4);
    }
}

}  // namespace

void AddMistRoutines(PixelRoutines& routines) {
    routines.mist_8_8888 = MistRowAvx2;
}

}  // namespace vosk::avx2

#endif
