// The transition rows of every SIMD layer against the scalar layer, bit for bit, and the scalar
// layer against the blend written out per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/pixels/CpuFeatures.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {
namespace {

std::vector<const PixelRoutines*> AllLevels() {
    std::vector<const PixelRoutines*> levels;
    for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2})
        if (const PixelRoutines* layer = PixelRoutinesFor(level)) levels.push_back(layer);
    return levels;
}

// Reinterprets a pixel row as bytes for routines that take u8 pointers; the pointer is valid only
// until the vector is resized.
u8* Bytes(std::vector<u32>& v) {
    return reinterpret_cast<u8*>(v.data());
}

// Reference blend: each of the three low channels becomes f + floor((t - f) * amount / 256), and
// the top byte is set to 0xFF whatever the inputs hold.
u32 Mix(u32 from, u32 to, int amount) {
    u32 out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const int f = static_cast<int>(from >> s & 255), t = static_cast<int>(to >> s & 255);
        // For example, f = 200, t = 0 and amount = 1 give d = -200, so q = -1 and the channel is
        // 199, where truncating division would leave 200.
        const int d = (t - f) * amount;
        // floor division by 256, negative products included
        const int q = d >= 0 ? d / 256 : -((-d + 255) / 256);
        // q lies between 0 and t - f, so f + q stays within 0..255 and never carries into the next
        // channel.
        out |= static_cast<u32>(f + q) << s;
    }
    return out;
}

// Four pixel rows and one byte rule row of the same length, filled from an mt19937 seeded per case
// so every failure can be reproduced. out starts as noise too, so a routine that skips a pixel
// does not pass by accident.
struct Rows {
    std::vector<u32> from, to, out, rule32;
    std::vector<u8> rule8;
    explicit Rows(int count, u32 seed) {
        std::mt19937 rng(seed);
        for (auto* v : {&from, &to, &out, &rule32}) {
            v->resize(static_cast<size_t>(count));
            for (u32& p : *v) p = rng();
        }
        rule8.resize(static_cast<size_t>(count));
        for (u8& b : rule8) b = static_cast<u8>(rng());
    }
};

// The counts include zero and lengths that are not multiples of one another, so both empty rows
// and leftover tail pixels are checked in each layer. The seed mixes count and amount, which gives
// each case distinct data.
TEST(TransitionRows, FadeMatchesThePerChannelBlendInEveryLayer) {
    for (const PixelRoutines* layer : AllLevels()) {
        for (int count : {0, 1, 3, 4, 5, 17, 64}) {
            for (int amount : {0, 1, 127, 128, 254, 255}) {
                Rows rows(count, static_cast<u32>(count * 256 + amount));
                layer->fade_8888_8888_8888(Bytes(rows.out), Bytes(rows.from), Bytes(rows.to), count,
                                           amount);
                for (int x = 0; x < count; ++x)
                    ASSERT_EQ(rows.out[x], Mix(rows.from[x], rows.to[x], amount))
                        << SimdLevelName(layer->level) << " count " << count << " amount "
                        << amount;
            }
        }
    }
}

// Each pixel's amount is its rule value + progress - 256, clamped to 0..255. For example, rule 100
// with progress 300 gives 144, and progress 0 gives amount 0 for every rule byte.
TEST(TransitionRows, RuleFadeMatchesTheBlendOfEachRuleValue) {
    for (const PixelRoutines* layer : AllLevels()) {
        for (int step : {1, 4}) {
            for (int progress : {0, 1, 200, 256, 300, 511, 600}) {
                const int count = 37;
                Rows rows(count, static_cast<u32>(progress * 8 + step));
                // With step 4 the routine reads byte x * 4 of the rule32 storage, which is the
                // first byte of each word.
                const u8* rule = step == 1 ? rows.rule8.data() : Bytes(rows.rule32);
                layer->ruleFade_8888_8888_8888(Bytes(rows.out), Bytes(rows.from), Bytes(rows.to),
                                               rule, step, count, progress);
                for (int x = 0; x < count; ++x) {
                    const int amount = std::clamp(rule[x * step] + progress - 256, 0, 255);
                    ASSERT_EQ(rows.out[x], Mix(rows.from[x], rows.to[x], amount))
                        << SimdLevelName(layer->level) << " step " << step << " at " << x;
                }
            }
        }
    }
}

// A pixel takes the incoming value only when low <= rule <= high, both ends inclusive. The bands
// include reversed, negative and above-255 ranges, and Band{256, 300} matches no byte at all.
TEST(TransitionRows, RuleWipeTakesTheIncomingPixelsInsideTheBand) {
    struct Band {
        int low, high;
    };
    for (const PixelRoutines* layer : AllLevels()) {
        for (int step : {1, 4}) {
            for (Band band :
                 {Band{0, 0}, Band{0, 100}, Band{50, 51}, Band{200, 255}, Band{255, 900},
                  Band{10, 5}, Band{-20, 3}, Band{-5, -1}, Band{256, 300}}) {
                const int count = 105;
                Rows rows(count, static_cast<u32>(band.low * 1000 + band.high + step));
                // The routine writes in place, so the old row is kept here to check the pixels
                // outside the band.
                const std::vector<u32> before = rows.out;
                const u8* rule = step == 1 ? rows.rule8.data() : Bytes(rows.rule32);
                layer->ruleWipe_8888_8888(Bytes(rows.out), Bytes(rows.to), rule, step, count,
                                          band.low, band.high);
                for (int x = 0; x < count; ++x) {
                    const int r = rule[x * step];
                    const bool take = band.low <= r && r <= band.high;
                    ASSERT_EQ(rows.out[x], take ? rows.to[x] : before[x])
                        << SimdLevelName(layer->level) << " at " << x;
                }
            }
        }
    }
}

// Every byte, alpha included, becomes floor((a + b) / 2), whereas Mix forces alpha to 0xFF.
TEST(TransitionRows, AverageFloorsTheMeanOfEveryByte) {
    for (const PixelRoutines* layer : AllLevels()) {
        for (int count : {0, 1, 3, 7, 8, 9, 33, 64}) {
            Rows rows(count, static_cast<u32>(count + 77));
            // Extremes first: equal bytes, 0 beside 255, odd sums.
            const u32 edges[][2] = {{0u, 0xFFFFFFFFu},
                                    {0x01010101u, 0x02020202u},
                                    {0xFFFFFFFFu, 0xFFFFFFFFu},
                                    {0x80FF0001u, 0x7F00FF00u}};
            // Only the first min(count, 4) pixels get the edge pairs, so short rows still run. For
            // example, 0x80 and 0x7F sum to 255 and average to 0x7F.
            for (int i = 0; i < std::min(count, 4); ++i) {
                rows.out[static_cast<size_t>(i)] = edges[i][0];
                rows.from[static_cast<size_t>(i)] = edges[i][1];
            }
            const std::vector<u32> before = rows.out;
            layer->average_8888_8888(Bytes(rows.out), Bytes(rows.from), count);
            for (int x = 0; x < count; ++x) {
                u32 expected = 0;
                for (int s = 0; s < 32; s += 8)
                    expected |= ((before[x] >> s & 255) + (rows.from[x] >> s & 255)) / 2 << s;
                ASSERT_EQ(rows.out[x], expected)
                    << SimdLevelName(layer->level) << " count " << count << " at " << x;
            }
        }
    }
}

// out[x] must equal from[columns[x]]. The patterns cover an empty list, repeated columns and
// unordered columns, all below 20, the row length given to Rows.
TEST(TransitionRows, GatherTakesTheNamedColumns) {
    const std::vector<std::vector<i32>> patterns = {
        {},
        {5},
        {0, 0, 0, 1, 1, 2, 9, 9, 9, 9},
        {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {19, 0, 7, 7, 2, 19, 11, 4, 0}};
    for (const PixelRoutines* layer : AllLevels()) {
        for (const std::vector<i32>& columns : patterns) {
            Rows rows(20, static_cast<u32>(columns.size()));
            const int count = static_cast<int>(columns.size());
            layer->gather_8888_8888(Bytes(rows.out), Bytes(rows.from), columns.data(), count);
            for (int x = 0; x < count; ++x)
                ASSERT_EQ(rows.out[x], rows.from[static_cast<size_t>(columns[x])])
                    << SimdLevelName(layer->level) << " count " << count << " at " << x;
        }
    }
}

}  // namespace
}  // namespace vosk
