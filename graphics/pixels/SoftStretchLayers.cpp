// A row of the software stretch (see PixelRoutines::stretch_8888_8888) in every layer; the scalar
// layer is the reference, and the wider layers hand it the pixels left over at the end of a row.
// Where both sample rows are the same source row (most rows of an enlargement), the mean of the
// four samples is the mean of the two horizontal ones, which the wider layers take on bytes
// without widening.
#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/SimdAvx2.h"
#include "graphics/pixels/SimdSse2.h"
#include "graphics/pixels/StretchColumns.h"

namespace vosk {
namespace {

// The four bytes of a pixel in the four 16-bit lanes of a word.
inline u64 Spread(u32 p) {
    u64 v = p;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    return (v | v << 8) & 0x00FF00FF00FF00FFull;
}

inline u64 SpreadAt(const u8* row, i32 x) {
    return Spread(pixel::Load(row + 4 * x));
}

// Target pixels [from, count) of the columns.
void StretchScalarFrom(u8* out, const u8* upper, const u8* lower, const StretchColumns& columns,
                       i32 from) {
    const i32* near = columns.near.data();
    const i32* far = columns.far.data();
    for (i32 t = from; t < columns.Count(); ++t) {
        const u64 sum = SpreadAt(upper, near[t]) + SpreadAt(upper, far[t]) +
                        SpreadAt(lower, near[t]) + SpreadAt(lower, far[t]);
        const u64 mean = sum >> 2 & 0x00FF00FF00FF00FFull;
        const u64 packed = (mean | mean >> 8) & 0x0000FFFF0000FFFFull;
        pixel::Store(out + 4 * t, static_cast<u32>(packed | packed >> 16) | 0xFF000000u);
    }
}

void StretchScalar(u8* out, const u8* upper, const u8* lower, const StretchColumns& columns) {
    StretchScalarFrom(out, upper, lower, columns, 0);
}

#if defined(__SSE2__)
// Four pixels of a row picked by four columns.
inline __m128i PickFour(const u8* row, const i32* columns) {
    return _mm_setr_epi32(static_cast<int>(pixel::Load(row + 4 * columns[0])),
                          static_cast<int>(pixel::Load(row + 4 * columns[1])),
                          static_cast<int>(pixel::Load(row + 4 * columns[2])),
                          static_cast<int>(pixel::Load(row + 4 * columns[3])));
}

// floor((a + b) / 2) on every byte: the rounding-up mean less the bit it rounded up.
inline __m128i MeanX16u8(__m128i a, __m128i b) {
    const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
    return _mm_sub_epi8(_mm_avg_epu8(a, b), odd);
}

// floor((a + b + c + d) / 4) of the pixels' bytes, over two pixels' 16-bit lanes.
inline __m128i MeanOfFourX8u16(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i top = _mm_add_epi16(a, b), bottom = _mm_add_epi16(c, d);
    return _mm_srli_epi16(_mm_add_epi16(top, bottom), 2);
}

void StretchSse2(u8* out, const u8* upper, const u8* lower, const StretchColumns& columns) {
    const __m128i opaque = sse2::Set32(0xFF000000u);
    const i32* near = columns.near.data();
    const i32* far = columns.far.data();
    i32 t = 0;
    for (; t + 4 <= columns.Count(); t += 4) {
        const __m128i un = PickFour(upper, near + t), uf = PickFour(upper, far + t);
        __m128i mean;
        if (upper == lower) {
            mean = MeanX16u8(un, uf);
        } else {
            const __m128i ln = PickFour(lower, near + t), lf = PickFour(lower, far + t);
            using sse2::HighPixelsX8u16, sse2::LowPixelsX8u16;
            mean = _mm_packus_epi16(MeanOfFourX8u16(LowPixelsX8u16(un), LowPixelsX8u16(uf),
                                                    LowPixelsX8u16(ln), LowPixelsX8u16(lf)),
                                    MeanOfFourX8u16(HighPixelsX8u16(un), HighPixelsX8u16(uf),
                                                    HighPixelsX8u16(ln), HighPixelsX8u16(lf)));
        }
        sse2::Store4(out + 4 * t, _mm_or_si128(mean, opaque));
    }
    StretchScalarFrom(out, upper, lower, columns, t);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The columns' tables held in locals: stores through the output could otherwise alias them and
// make the loop read the table pointers again for every block.
struct ColumnTables {
    explicit ColumnTables(const StretchColumns& c)
        : windowStart(c.windowStart.data()),
          windowPicks(c.windowPicks.data()),
          near(c.near.data()),
          far(c.far.data()) {}

    const i32* windowStart;
    const StretchColumns::Picks* windowPicks;
    const i32* near;
    const i32* far;
};

VOSK_AVX2 inline __m256i LoadIndices8(const i32* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

VOSK_AVX2 inline __m256i LoadPicks8(const i32* alignedPicks) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(alignedPicks));
}

VOSK_AVX2 inline __m256i Gather8(const u8* row, const i32* columns) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), LoadIndices8(columns), 4);
}

// The blocks work on complemented colour bytes (~x = 255 - x): there the rounding-up mean of the
// processor gives the floored mean, ~floor((a + b) / 2) = avg(~a, ~b). Alpha is cleared on the
// way in, stays 0 through the means and comes out 255 as the colours are turned back.
VOSK_AVX2 inline __m256i Complement(__m256i v) {
    return _mm256_andnot_si256(v, avx2::Set32(0x00FFFFFFu));
}

VOSK_AVX2 inline __m256i OpaqueFromComplement(__m256i v) {
    return _mm256_xor_si256(v, _mm256_set1_epi32(-1));
}

// One source row: the complement of the floored mean of each target pixel's near and far sample,
// for a block of eight from its window where it has one (one load, two shuffles), else gathered.
template <bool kWindowsOnly>
VOSK_AVX2 inline __m256i OneRowBlock(const u8* row, const ColumnTables& t, size_t block) {
    const i32 start = t.windowStart[block];
    if (kWindowsOnly || start >= 0) {
        const StretchColumns::Picks& picks = t.windowPicks[block];
        const __m256i window = Complement(avx2::Load8(row + 4 * static_cast<size_t>(start)));
        return _mm256_avg_epu8(_mm256_permutevar8x32_epi32(window, LoadPicks8(picks.near)),
                               _mm256_permutevar8x32_epi32(window, LoadPicks8(picks.far)));
    }
    const size_t first = block * StretchColumns::kBlock;
    return _mm256_avg_epu8(Complement(Gather8(row, t.near + first)),
                           Complement(Gather8(row, t.far + first)));
}

// The complements of the floored and of the rounded-up means of two rows' bytes.
struct RowMeans8 {
    __m256i floored, roundedUp;
};

VOSK_AVX2 inline RowMeans8 RowMeansX32u8(__m256i upper, __m256i lower) {
    return {_mm256_avg_epu8(Complement(upper), Complement(lower)),
            Complement(_mm256_avg_epu8(upper, lower))};
}

VOSK_AVX2 inline RowMeans8 Pick(const RowMeans8& m, __m256i picks) {
    return {_mm256_permutevar8x32_epi32(m.floored, picks),
            _mm256_permutevar8x32_epi32(m.roundedUp, picks)};
}

// With f the floored and r the rounded-up row means (r - f the bit f dropped), the four samples
// add up to 2 x (fNear + fFar) plus both dropped bits, so their floored quarter is
// floor((fNear + fFar + min of the bits) / 2) = min(floor((fNear + rFar) / 2),
// floor((rNear + fFar) / 2)); in complements the minimum is a maximum.
VOSK_AVX2 inline __m256i MeanOfRowMeansX32u8(const RowMeans8& near, const RowMeans8& far) {
    return _mm256_max_epu8(_mm256_avg_epu8(near.floored, far.roundedUp),
                           _mm256_avg_epu8(near.roundedUp, far.floored));
}

// Two source rows: the complement of the floored mean of the four samples. The rows are averaged
// within the window before its samples are picked, so the window serves both rows.
template <bool kWindowsOnly>
VOSK_AVX2 inline __m256i TwoRowBlock(const u8* upper, const u8* lower, const ColumnTables& t,
                                     size_t block) {
    const i32 start = t.windowStart[block];
    if (kWindowsOnly || start >= 0) {
        const StretchColumns::Picks& picks = t.windowPicks[block];
        const size_t at = 4 * static_cast<size_t>(start);
        const RowMeans8 window = RowMeansX32u8(avx2::Load8(upper + at), avx2::Load8(lower + at));
        return MeanOfRowMeansX32u8(Pick(window, LoadPicks8(picks.near)),
                                   Pick(window, LoadPicks8(picks.far)));
    }
    const i32* near = t.near + block * StretchColumns::kBlock;
    const i32* far = t.far + block * StretchColumns::kBlock;
    return MeanOfRowMeansX32u8(RowMeansX32u8(Gather8(upper, near), Gather8(lower, near)),
                               RowMeansX32u8(Gather8(upper, far), Gather8(lower, far)));
}

// One loop for each kind of row and of columns, so those tests stay out of the loop.
template <bool kOneRow, bool kWindowsOnly>
VOSK_AVX2 inline void StretchBlocksAvx2(u8* out, const u8* upper, const u8* lower,
                                        const StretchColumns& columns) {
    const ColumnTables tables(columns);
    const size_t blocks = columns.windowStart.size();
    // Unrolled, the blocks' shuffles and means overlap better.
#pragma GCC unroll 4
    for (size_t b = 0; b < blocks; ++b) {
        const __m256i complement = kOneRow ? OneRowBlock<kWindowsOnly>(upper, tables, b)
                                           : TwoRowBlock<kWindowsOnly>(upper, lower, tables, b);
        avx2::Store8(out + 4 * b * StretchColumns::kBlock, OpaqueFromComplement(complement));
    }
}

VOSK_AVX2 void StretchAvx2(u8* out, const u8* upper, const u8* lower,
                           const StretchColumns& columns) {
    const bool oneRow = upper == lower;
    if (columns.windowsOnly)
        (oneRow ? StretchBlocksAvx2<true, true> : StretchBlocksAvx2<false, true>)(out, upper, lower,
                                                                                  columns);
    else
        (oneRow ? StretchBlocksAvx2<true, false> : StretchBlocksAvx2<false, false>)(out, upper,
                                                                                    lower, columns);
    const auto done = static_cast<i32>(columns.windowStart.size()) * StretchColumns::kBlock;
    StretchScalarFrom(out, upper, lower, columns, done);
}
#endif

}  // namespace

void scalar::AddStretchRoutines(PixelRoutines& routines) {
    routines.stretch_8888_8888 = StretchScalar;
}

#if defined(__SSE2__)
void sse2::AddStretchRoutines(PixelRoutines& routines) {
    routines.stretch_8888_8888 = StretchSse2;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
void avx2::AddStretchRoutines(PixelRoutines& routines) {
    routines.stretch_8888_8888 = StretchAvx2;
}
#endif

}  // namespace vosk
