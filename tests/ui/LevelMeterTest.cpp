// The music room's level meter: its bands, the levels of known tones, the fall of bars and peak
// marks, and the bars it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/LevelMeter.h"

namespace vosk {
namespace {

constexpr int kN = 4096;
constexpr int kToneBin = 200;  // in band 11, bins 172 to 235
constexpr int kToneBand = 11;

std::vector<u8> Ring(const std::function<double(int)>& sample) {
    std::vector<u8> ring(LevelMeter::kRingBytes);
    for (int i = 0; i < kN; ++i) {
        const auto v = static_cast<u16>(static_cast<i16>(std::lround(sample(i))));
        ring[2 * i] = static_cast<u8>(v);
        ring[2 * i + 1] = static_cast<u8>(v >> 8);
    }
    return ring;
}

// A tone on one bin of the transform at the given amplitude.
std::vector<u8> Tone(double amplitude) {
    return Ring([amplitude](int j) {
        return amplitude * std::sin(std::numbers::pi * (j + 0.5) * kToneBin / kN);
    });
}

std::vector<u8> Silence() {
    return Ring([](int) { return 0.0; });
}

TEST(LevelMeterTest, BandsSpreadTheBinsOnALogarithmicScale) {
    const std::vector<std::pair<i32, i32>> expected = {
        {5, 7},       {7, 9},       {9, 13},     {13, 18},   {18, 25},    {25, 35},
        {35, 48},     {48, 66},     {66, 91},    {91, 125},  {125, 172},  {172, 236},
        {236, 324},   {324, 445},   {445, 611},  {611, 840}, {840, 1153}, {1153, 1583},
        {1583, 2173}, {2173, 2983}, {2983, 4096}};
    LevelMeter meter;
    const std::vector<u8> ring = Silence();
    meter.Analyse(ring.data(), static_cast<i32>(ring.size()), 1);
    for (int i = 0; i < LevelMeter::kBandCount; ++i) {
        EXPECT_EQ(meter.GetBand(i).firstBin, expected[i].first) << i;
        EXPECT_EQ(meter.GetBand(i).endBin, expected[i].second) << i;
    }
}

TEST(LevelMeterTest, AToneLightsItsBandByItsLoudness) {
    struct Case {
        double amplitude;
        i32 level;  // of the tone's band
    };
    // The windowed tone peaks at 4 / pi x amplitude / 32768: above 0 dB at full scale, then
    // -17.9 dB and -37.9 dB: 74 - dB x 74 / -50, truncated.
    const std::vector<Case> cases = {{32767, 74}, {3276.7, 47}, {327.67, 17}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        LevelMeter meter;
        const std::vector<u8> ring = Tone(c.amplitude);
        meter.Analyse(ring.data(), static_cast<i32>(ring.size()), 1);
        EXPECT_EQ(meter.GetBand(kToneBand).height, c.level);
        for (int i = 0; i < LevelMeter::kBandCount; ++i)
            EXPECT_LE(meter.GetBand(i).height, c.level) << "band " << i;
        // Far from the tone the window's leakage stays below the floor.
        EXPECT_EQ(meter.GetBand(0).height, 0);
    }
}

TEST(LevelMeterTest, BarsSinkByTheTicksAndPeaksHoldThirtyTicks) {
    LevelMeter meter;
    const std::vector<u8> loud = Tone(32767);
    const std::vector<u8> silent = Silence();
    meter.Analyse(loud.data(), static_cast<i32>(loud.size()), 1);
    ASSERT_EQ(meter.GetBand(kToneBand).height, 74);
    ASSERT_EQ(meter.GetBand(kToneBand).peak, 74);
    struct Step {
        i32 ticks;
        i32 height, peak;
    };
    const std::vector<Step> steps = {
        {5, 69, 74},   // the bar falls, the peak holds (25 ticks of hold left)
        {20, 49, 74},  // 5 left
        {5, 44, 69},   // the hold runs out in this step, and the peak falls with it
        {10, 34, 59},  //
        {40, 0, 19},   // the bar stops at 0
    };
    for (const Step& s : steps) {
        meter.Analyse(silent.data(), static_cast<i32>(silent.size()), s.ticks);
        EXPECT_EQ(meter.GetBand(kToneBand).height, s.height) << s.ticks;
        EXPECT_EQ(meter.GetBand(kToneBand).peak, s.peak) << s.ticks;
    }
}

TEST(LevelMeterTest, AShortRingIsNotRead) {
    LevelMeter meter;
    const std::vector<u8> ring = Tone(32767);
    meter.Analyse(ring.data(), LevelMeter::kRingBytes - 2, 1);
    meter.Analyse(nullptr, LevelMeter::kRingBytes, 1);
    EXPECT_FALSE(meter.IsPrepared());
    EXPECT_EQ(meter.GetBand(kToneBand).height, 0);
}

TEST(LevelMeterTest, BarsShowTheStripRowsAtTheirHeightAndAWhitePeak) {
    LevelMeter meter;
    const std::vector<u8> ring = Tone(32767);
    meter.Analyse(ring.data(), static_cast<i32>(ring.size()), 1);
    ImageSurface overlay;
    EXPECT_TRUE(overlay.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32));
    overlay.Clear();
    // Row r of the strip has the colour 0xFF0000rr.
    ImageSurface strip;
    EXPECT_TRUE(strip.Create(1, 100, 32));
    for (i32 y = 0; y < 100; ++y)
        *reinterpret_cast<u32*>(strip.PixelAddress(0, y)) = 0xFF000000u | y;
    meter.Draw(overlay, strip);

    const Rect area = LevelMeter::kArea;
    const i32 toneLeft = area.left + 8 * kToneBand;
    // The full bar: rows 271 to 343 carry strip rows 1 to 73, the top row the peak.
    EXPECT_EQ(overlay.GetPixel(toneLeft, 300), 0xFF000000u | 30);
    EXPECT_EQ(overlay.GetPixel(toneLeft + 5, 343), 0xFF000000u | 73);
    EXPECT_EQ(overlay.GetPixel(toneLeft, area.bottom - 1 - 74), 0xFFFFFFFFu);
    // A silent bar is only its peak mark on the bottom row, over the meter's background.
    EXPECT_EQ(overlay.GetPixel(area.left, area.bottom - 1), 0xFFFFFFFFu);
    const u32 background = overlay.GetPixel(area.left, 300);
    EXPECT_EQ(background >> 24, 100u);
    EXPECT_EQ(background & 0xFFFFFF, 0x324B64u);  // red 50, green 75, blue 100
    // Between bars, and band 20 (not drawn).
    EXPECT_EQ(overlay.GetPixel(toneLeft + 6, 300), background);
    EXPECT_EQ(overlay.GetPixel(area.left + 8 * 20, 300), 0u);
}

}  // namespace
}  // namespace vosk
