// Every SIMD layer of the pixel routines against the scalar layer, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/pixels/CpuFeatures.h"
#include "graphics/pixels/MistRow.h"
#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/StretchColumns.h"

namespace vosk {
namespace {

struct RoutineCase {
    const char* name;
    BinaryPixelRoutine PixelRoutines::*routine;
};

const RoutineCase kRoutines[] = {
    {"screenBlend", &PixelRoutines::screenBlend_8888_8888},
    {"overlayBlend", &PixelRoutines::overlayBlend_8888_8888},
    {"multiplyBlend", &PixelRoutines::multiplyBlend_8888_8888},
    {"addBlend", &PixelRoutines::addBlend_8888_8888},
    {"alphaOver", &PixelRoutines::alphaOver_8888_8888},
    {"alphaOverKeepAlpha", &PixelRoutines::alphaOverKeepAlpha_8888_8888},
    {"alphaOverScaled", &PixelRoutines::alphaOverScaled_8888_8888},
    {"alphaTest", &PixelRoutines::alphaTest_8888_8888},
    {"maxOpacity", &PixelRoutines::maxOpacity_8888_8888},
    {"deviceOver", &PixelRoutines::deviceOver_8888_8888},
    {"deviceCopyAlpha", &PixelRoutines::deviceCopyAlpha_8888_8888},
    {"deviceMixByDestAlpha", &PixelRoutines::deviceMixByDestAlpha_8888_8888},
};

const PixelRoutines& Scalar() {
    return *PixelRoutinesFor(SimdLevel::Scalar);
}

std::vector<SimdLevel> FastLevels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2}) {
        if (PixelRoutinesFor(level)) levels.push_back(level);
    }
    return levels;
}

// Runs a routine of the given layer and of the scalar layer on copies of the same destination.
std::vector<u32> RunOn(const PixelRoutines& layer, BinaryPixelRoutine PixelRoutines::*routine,
                       std::vector<u32> dst, const std::vector<u32>& src, int width, int height,
                       int dstStride, int srcStride, int dstOffset, int srcOffset, int opacity) {
    (layer.*routine)(reinterpret_cast<u8*>(dst.data() + dstOffset), dstStride * 4,
                     reinterpret_cast<const u8*>(src.data() + srcOffset), srcStride * 4, width,
                     height, opacity);
    return dst;
}

// All source and destination channel values under every source alpha: in each pass of 65536
// pixels blue runs over (S, D) = (i & 255, i >> 8), green over the swapped pair, red over a
// scramble, and the destination alpha over every value. One test per routine, so they run side by
// side.
class ExhaustiveChannels : public testing::TestWithParam<RoutineCase> {};

TEST_P(ExhaustiveChannels, EveryLayerMatchesScalar) {
    const RoutineCase& c = GetParam();
    std::vector<u32> src(65536), dst(65536), expected(65536), actual(65536);
    for (int opacity : {255, 128}) {
        for (u32 sa = 0; sa < 256; ++sa) {
            for (u32 i = 0; i < 65536; ++i) {
                const u32 lo = i & 255, hi = i >> 8;
                src[i] = sa << 24 | ((i * 7) & 255) << 16 | hi << 8 | lo;
                dst[i] = hi << 24 | ((i * 13 + sa) & 255) << 16 | lo << 8 | hi;
            }
            expected = dst;
            (Scalar().*c.routine)(reinterpret_cast<u8*>(expected.data()), 1024,
                                  reinterpret_cast<const u8*>(src.data()), 1024, 256, 256, opacity);
            for (SimdLevel level : FastLevels()) {
                actual = dst;
                (PixelRoutinesFor(level)->*c.routine)(reinterpret_cast<u8*>(actual.data()), 1024,
                                                      reinterpret_cast<const u8*>(src.data()), 1024,
                                                      256, 256, opacity);
                if (expected == actual) continue;
                for (u32 i = 0; i < 65536; ++i) {
                    ASSERT_EQ(expected[i], actual[i])
                        << SimdLevelName(level) << " " << c.name << " opacity " << opacity
                        << " source " << std::hex << src[i] << " destination " << dst[i];
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PixelRoutines, ExhaustiveChannels, testing::ValuesIn(kRoutines),
                         [](const testing::TestParamInfo<RoutineCase>& info) {
                             return std::string(info.param.name);
                         });

// Every opacity (and a few outside the range) with every source alpha.
TEST(PixelRoutines, EveryLayerMatchesScalarOverAllOpacities) {
    std::mt19937 rng(1234);
    std::vector<u32> src(4096), dst(4096);
    for (int opacity = -2; opacity <= 300; ++opacity) {
        for (u32 i = 0; i < 4096; ++i) {
            src[i] = (i & 255) << 24 | (rng() & 0xffffff);
            dst[i] = rng();
        }
        for (SimdLevel level : FastLevels()) {
            const PixelRoutines& layer = *PixelRoutinesFor(level);
            for (const RoutineCase& c : kRoutines) {
                ASSERT_EQ(RunOn(Scalar(), c.routine, dst, src, 64, 64, 64, 64, 0, 0, opacity),
                          RunOn(layer, c.routine, dst, src, 64, 64, 64, 64, 0, 0, opacity))
                    << SimdLevelName(level) << " " << c.name << " opacity " << opacity;
            }
        }
    }
}

// Random rectangles of every width from 1 to 67 at every start offset of the destination and
// source within a vector, with padded rows: the whole buffer, padding included, must match.
TEST(PixelRoutines, EveryLayerMatchesScalarOverWidthsAndOffsets) {
    std::mt19937 rng(42);
    const int height = 3;
    for (SimdLevel level : FastLevels()) {
        const PixelRoutines& layer = *PixelRoutinesFor(level);
        for (int width = 1; width <= 67; ++width) {
            const int stride = width + 9;
            std::vector<u32> src(stride * (height + 1)), dst(stride * (height + 1));
            for (int dstOffset = 0; dstOffset < 8; ++dstOffset) {
                for (int srcOffset = 0; srcOffset < 8; ++srcOffset) {
                    for (u32& p : src) p = rng() % 4 == 0 ? rng() & 0x00ffffffu : rng();
                    for (u32& p : dst) p = rng();
                    const int opacity = static_cast<int>(rng() % 260);
                    for (const RoutineCase& c : kRoutines) {
                        ASSERT_EQ(RunOn(Scalar(), c.routine, dst, src, width, height, stride,
                                        stride, dstOffset, srcOffset, opacity),
                                  RunOn(layer, c.routine, dst, src, width, height, stride, stride,
                                        dstOffset, srcOffset, opacity))
                            << SimdLevelName(level) << " " << c.name << " width " << width
                            << " offsets " << dstOffset << "," << srcOffset;
                    }
                }
            }
        }
    }
}

// A destination that is not even 4-byte aligned still gives the same bytes.
TEST(PixelRoutines, UnalignedDestinationMatchesScalar) {
    std::mt19937 rng(7);
    std::vector<u8> src(4 * 40 + 3), dst(4 * 40 + 3);
    for (u8& b : src) b = static_cast<u8>(rng());
    for (u8& b : dst) b = static_cast<u8>(rng());
    for (SimdLevel level : FastLevels()) {
        for (const RoutineCase& c : kRoutines) {
            std::vector<u8> expected = dst, actual = dst;
            (Scalar().*c.routine)(expected.data() + 1, 0, src.data() + 3, 0, 40, 1, 200);
            (PixelRoutinesFor(level)->*c.routine)(actual.data() + 1, 0, src.data() + 3, 0, 40, 1,
                                                  200);
            EXPECT_EQ(expected, actual) << SimdLevelName(level) << " " << c.name;
        }
    }
}

// The one-pass row of every layer (the scalar one included) against the scalar alpha blit onto a
// copy of the lower row: all channel values under every alpha of the upper pixel.
TEST(PixelRoutines, EveryLayerBlitsOntoACopyInOnePass) {
    std::vector<u32> over(65536), under(65536), expected, out(65536);
    for (u32 sa = 0; sa < 256; ++sa) {
        for (u32 i = 0; i < 65536; ++i) {
            const u32 lo = i & 255, hi = i >> 8;
            over[i] = sa << 24 | ((i * 7) & 255) << 16 | hi << 8 | lo;
            under[i] = hi << 24 | ((i * 13 + sa) & 255) << 16 | lo << 8 | hi;
        }
        expected = under;
        Scalar().alphaOver_8888_8888(reinterpret_cast<u8*>(expected.data()), 1024,
                                     reinterpret_cast<const u8*>(over.data()), 1024, 256, 256, 255);
        for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
            const PixelRoutines* layer = PixelRoutinesFor(level);
            if (!layer) continue;
            layer->alphaOverOnto_8888_8888_8888(reinterpret_cast<u8*>(out.data()),
                                                reinterpret_cast<const u8*>(over.data()),
                                                reinterpret_cast<const u8*>(under.data()), 65536);
            ASSERT_EQ(out, expected) << SimdLevelName(level) << " alpha " << sa;
        }
    }
}

// Rows of every length from every start of the three rows, with runs of clear, opaque and mixed
// groups, written beside the lower row or over it: nothing outside the row changes.
TEST(PixelRoutines, EveryLayerBlitsOntoRowsOfAnyLengthAndStart) {
    std::mt19937 rng(99);
    const auto pixelOfRun = [&](int x) -> u32 {
        switch (x / 8 % 3) {
            case 0:
                return rng() & 0x00ffffffu;
            case 1:
                return rng() | 0xff000000u;
            default:
                return rng();
        }
    };
    for (SimdLevel level : FastLevels()) {
        const PixelRoutines& layer = *PixelRoutinesFor(level);
        for (int count = 0; count <= 67; ++count) {
            for (int offset = 0; offset < 8; ++offset) {
                std::vector<u32> over(80), under(80), out(80);
                for (int x = 0; x < 80; ++x) over[x] = pixelOfRun(x + offset);
                for (u32& p : under) p = rng();
                for (u32& p : out) p = rng();
                const int overAt = offset, underAt = (offset * 3) % 8, outAt = (offset * 5) % 8;
                std::vector<u32> expected = out;
                std::copy_n(under.begin() + underAt, count, expected.begin() + outAt);
                Scalar().alphaOver_8888_8888(reinterpret_cast<u8*>(expected.data() + outAt), 0,
                                             reinterpret_cast<const u8*>(over.data() + overAt), 0,
                                             count, 1, 255);
                layer.alphaOverOnto_8888_8888_8888(
                    reinterpret_cast<u8*>(out.data() + outAt),
                    reinterpret_cast<const u8*>(over.data() + overAt),
                    reinterpret_cast<const u8*>(under.data() + underAt), count);
                ASSERT_EQ(out, expected)
                    << SimdLevelName(level) << " count " << count << " offset " << offset;
                // Written over the lower row itself.
                std::vector<u32> inPlace = under;
                std::vector<u32> wanted = under;
                Scalar().alphaOver_8888_8888(reinterpret_cast<u8*>(wanted.data() + underAt), 0,
                                             reinterpret_cast<const u8*>(over.data() + overAt), 0,
                                             count, 1, 255);
                layer.alphaOverOnto_8888_8888_8888(
                    reinterpret_cast<u8*>(inPlace.data() + underAt),
                    reinterpret_cast<const u8*>(over.data() + overAt),
                    reinterpret_cast<const u8*>(inPlace.data() + underAt), count);
                ASSERT_EQ(inPlace, wanted) << SimdLevelName(level) << " in place, count " << count;
            }
        }
    }
}

// Mask rows of every length from every start, with runs of empty mask bytes.
TEST(PixelRoutines, EveryLayerBlendsMaskRowsAsScalar) {
    std::mt19937 rng(12345);
    for (SimdLevel level : FastLevels()) {
        for (i32 count = 0; count < 40; ++count) {
            for (i32 offset = 0; offset < 4; ++offset) {
                std::vector<u8> mask(static_cast<size_t>(count + offset));
                for (u8& m : mask) m = rng() % 3 == 0 ? 0 : static_cast<u8>(rng());
                std::vector<u8> expected(mask.size() * 4 + 4);
                for (u8& b : expected) b = static_cast<u8>(rng());
                std::vector<u8> actual = expected;
                const u32 colour = rng() & 0xFFFFFF;
                Scalar().maskBlend_8_8888(expected.data() + 4 * offset, mask.data() + offset, count,
                                          colour);
                PixelRoutinesFor(level)->maskBlend_8_8888(actual.data() + 4 * offset,
                                                          mask.data() + offset, count, colour);
                ASSERT_EQ(expected, actual)
                    << SimdLevelName(level) << " " << count << " from " << offset;
            }
        }
    }
}

// Mist rows of every length from every start under up to five sources of one to three
// strengths each, each cut anywhere by the row's ends, with empty mask runs (covered or not)
// and strengths from none past the strongest, small and large in one row.
TEST(PixelRoutines, EveryLayerSumsMistAsScalar) {
    std::mt19937 rng(4242);
    // The first four are small, taken alone in every other round.
    const u32 strengths[] = {0u,   1u,   40u,    127u,   128u,     300u,
                             511u, 512u, 65023u, 65024u, 1u << 20, 0xFFFFFFFFu};
    for (SimdLevel level : FastLevels()) {
        for (i32 round = 0; round < 400; ++round) {
            const i32 x = static_cast<i32>(rng() % 50);
            const i32 count = static_cast<i32>(rng() % 200);
            const size_t sourceCount = rng() % 6;
            std::vector<std::vector<u8>> rows(sourceCount);
            std::vector<std::vector<MistStrength>> strength(sourceCount);
            std::vector<MistSource> sources(sourceCount);
            for (size_t s = 0; s < sourceCount; ++s) {
                const i32 width = static_cast<i32>(rng() % 90) + 1;
                rows[s].assign(static_cast<size_t>(width + 2 * kMistRowPadding), 0);
                for (i32 i = 0; i < width; ++i)
                    rows[s][static_cast<size_t>(kMistRowPadding + i)] =
                        rng() % 3 == 0 ? 0 : static_cast<u8>(rng());
                for (size_t j = rng() % 3 + 1; j > 0; --j)
                    strength[s].emplace_back(
                        strengths[rng() % (round % 2 == 0 ? 4 : std::size(strengths))]);
                sources[s] = {rows[s].data() + kMistRowPadding, static_cast<i32>(rng() % 160) - 60,
                              width, strength[s].data(), static_cast<i32>(strength[s].size())};
            }
            std::vector<u8> expected(static_cast<size_t>(count) * 4 + 8);
            for (u8& b : expected) b = static_cast<u8>(rng());
            std::vector<u8> actual = expected;
            Scalar().mistSum_8_8888(expected.data() + 4, x, count, sources.data(),
                                    static_cast<i32>(sourceCount));
            PixelRoutinesFor(level)->mistSum_8_8888(actual.data() + 4, x, count, sources.data(),
                                                    static_cast<i32>(sourceCount));
            ASSERT_EQ(expected, actual) << SimdLevelName(level) << " round " << round;
        }
    }
}

// One layer's stretch rows against the scalar ones, from two source rows and from one, written
// one pixel into a buffer whose edges must stay untouched; every window within the row.
void ExpectStretchAsScalar(const PixelRoutines& layer, const std::vector<u32>& upper,
                           const std::vector<u32>& lower, const StretchColumns& columns) {
    // A window read past the row would read memory the picture does not own.
    for (const i32 start : columns.windowStart) {
        if (start >= 0) {
            ASSERT_LE(start + StretchColumns::kBlock, static_cast<i32>(upper.size()));
        }
    }
    const u8* top = reinterpret_cast<const u8*>(upper.data());
    for (const u8* bottom : {reinterpret_cast<const u8*>(lower.data()), top}) {
        std::vector<u32> expected(columns.near.size() + 2, 0x12345678u), actual = expected;
        Scalar().stretch_8888_8888(reinterpret_cast<u8*>(expected.data() + 1), top, bottom,
                                   columns);
        layer.stretch_8888_8888(reinterpret_cast<u8*>(actual.data() + 1), top, bottom, columns);
        ASSERT_EQ(expected, actual)
            << SimdLevelName(layer.level) << ": " << columns.Count() << " pixels of a row of "
            << upper.size() << (bottom == top ? ", one row" : ", two rows");
    }
}

std::vector<u32> RandomPixels(std::mt19937& rng, i32 count) {
    std::vector<u32> pixels(static_cast<size_t>(count));
    for (u32& p : pixels) p = rng();
    return pixels;
}

// Rows of every length with sample columns anywhere in the row, or clustered within a few pixels
// as an enlargement's are (the window of a block may then sit anywhere, up to the row's end).
TEST(PixelRoutines, EveryLayerStretchesAnyColumnsAsScalar) {
    std::mt19937 rng(99);
    const i32 width = 300;
    for (SimdLevel level : FastLevels()) {
        for (i32 count = 0; count < 45; ++count) {
            for (const i32 spread : {width, 8, 3}) {
                const std::vector<u32> upper = RandomPixels(rng, width);
                const std::vector<u32> lower = RandomPixels(rng, width);
                StretchSamples samples;
                i32 base = 0;
                for (i32 i = 0; i < count; ++i) {
                    if (i % 8 == 0 && spread < width) base = static_cast<i32>(rng() % width);
                    const auto pick = [&] {
                        return std::min(width - 1, base + static_cast<i32>(rng() % spread));
                    };
                    samples.near.push_back(pick());
                    samples.far.push_back(pick());
                }
                ExpectStretchAsScalar(*PixelRoutinesFor(level), upper, lower,
                                      StretchColumns::For(samples, width));
            }
        }
    }
}
// The columns of enlargements and reductions by factors 0.5 to 3.75, of whole rows and of parts
// that start anywhere, with samples walking up to the row's last pixel (where a window of pixels
// must not reach past the row).
TEST(PixelRoutines, EveryLayerStretchesSteppedRowsAsScalar) {
    std::mt19937 rng(7);
    for (SimdLevel level : FastLevels()) {
        for (const i32 width :
             {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 64, 100, 257, 640, 1023, 1024}) {
            const std::vector<u32> upper = RandomPixels(rng, width);
            const std::vector<u32> lower = RandomPixels(rng, width);
            std::vector<i32> targetWidths = {width + 3, width / 2 + 1};
            for (const i32 eighths : {4, 5, 6, 7, 8, 10, 12, 15, 16, 20, 24, 30})
                targetWidths.push_back(std::max(1, width * eighths / 8));
            for (const i32 targetWidth : targetWidths) {
                for (const i32 first : {0, 3, targetWidth / 3}) {
                    if (first >= targetWidth) continue;
                    const StretchSamples samples =
                        StretchSamples::Stepped(first, targetWidth, width, targetWidth);
                    ExpectStretchAsScalar(*PixelRoutinesFor(level), upper, lower,
                                          StretchColumns::For(samples, width));
                }
            }
        }
    }
}

TEST(PixelRoutines, EveryLayerFillsEveryEntry) {
    for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
        const PixelRoutines* layer = PixelRoutinesFor(level);
        if (!layer) continue;
        EXPECT_EQ(layer->level, level);
        for (const RoutineCase& c : kRoutines) EXPECT_NE(layer->*c.routine, nullptr) << c.name;
        EXPECT_NE(layer->alphaOverOnto_8888_8888_8888, nullptr);
        EXPECT_NE(layer->maskBlend_8_8888, nullptr);
        EXPECT_NE(layer->mistSum_8_8888, nullptr);
        EXPECT_NE(layer->stretch_8888_8888, nullptr);
    }
    EXPECT_NE(PixelRoutinesFor(SimdLevel::Scalar), nullptr);
    EXPECT_LE(ActivePixelRoutines().level, DetectedSimdLevel());
}

TEST(CpuFeatures, ParsesTheLayerSwitch) {
    const struct {
        const char* text;
        std::optional<SimdLevel> level;
    } cases[] = {{"off", SimdLevel::Scalar}, {"scalar", SimdLevel::Scalar},
                 {"sse2", SimdLevel::Sse2},  {"avx2", SimdLevel::Avx2},
                 {"fast", std::nullopt},     {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseSimdLevel(c.text), c.level) << c.text;
    for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
        EXPECT_EQ(ParseSimdLevel(SimdLevelName(level)), level);
    }
}

}  // namespace
}  // namespace vosk
