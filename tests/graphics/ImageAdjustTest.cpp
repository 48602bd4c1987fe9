// Brightness halving, averaging, saturation and the two row tints.
#include <gtest/gtest.h>

#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/ImageSurface.h"
#include "tests/graphics/BlitTestSupport.h"

namespace vosk {
namespace {

using blittest::FillWith;
using blittest::Get;
using blittest::Set;

u32 Grey(u32 alpha, u32 v) {
    return alpha << 24 | v << 16 | v << 8 | v;
}

TEST(HalveBrightness, HalvesColoursKeepsAlpha) {
    ImageSurface s(3, 2, 32);
    FillWith(s, 0xffffffff);
    Set(s, 1, 1, 0x80817f03);
    HalveBrightness(&s);
    EXPECT_EQ(Get(s, 0, 0), 0xff7f7f7fu);
    EXPECT_EQ(Get(s, 1, 1), 0x80403f01u);
    ImageSurface grey(4, 4, 8), notReady;
    HalveBrightness(&grey);  // refused, no crash
    HalveBrightness(&notReady);
    HalveBrightness(nullptr);
}

TEST(AverageWith, AveragesEveryByteOverTheCommonArea) {
    ImageSurface a(3, 3, 32), b(2, 4, 32);
    FillWith(a, 0x00000000);
    FillWith(b, 0xffffffff);
    Set(b, 1, 0, 0x02040608);
    Set(a, 1, 0, 0x01030507);
    AverageWith(&a, &b);
    EXPECT_EQ(Get(a, 0, 0), 0x7f7f7f7fu);
    EXPECT_EQ(Get(a, 1, 0), 0x01030507u);  // floor of (1+2)/2 and so on
    EXPECT_EQ(Get(a, 2, 0), 0u);
    EXPECT_EQ(Get(a, 0, 2), 0x7f7f7f7fu);
    AverageWith(&a, nullptr);
}

u32 Saturated(u32 pixel, int saturation, int brightness) {
    ImageSurface s(1, 1, 32);
    Set(s, 0, 0, pixel);
    EXPECT_TRUE(AdjustSaturation(&s, saturation, brightness));
    return Get(s, 0, 0);
}

TEST(AdjustSaturation, KnownAnswers) {
    const struct {
        u32 pixel;
        int saturation, brightness;
        u32 expected;
    } cases[] = {
        {0xffff0000, -100, 0, 0xff4c4c4c},  // pure red to grey 76
        {0xffff0000, -250, 0, 0xff4c4c4c},  // clamped to -100
        {0x80123456, 0, 0, 0x80123456},
        {0x00ff0000, -100, 0, 0x00ff0000},  // transparent pixels are skipped
        {0xff808080, 100, 0, 0xff808080},   // grey has no distance from grey
        {0xff00ff00, 100, 0, 0xff00ff00},   // green away from grey: red clamped at 0
        {0xff402010, 0, 1, 0xff402010},     // (R + G + B) / 256 below 1
        {0xffffffff, 0, -300, 0xff000000},
        {0xff808080, 0, 100000000, 0xffffffff},  // no overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Saturated(c.pixel, c.saturation, c.brightness), c.expected)
            << std::hex << c.pixel << std::dec << " " << c.saturation << " " << c.brightness;
    }
    // Saturation 300 acts as 100.
    EXPECT_EQ(Saturated(0xff804020, 300, 0), Saturated(0xff804020, 100, 0));
    // 100 doubles the distance from grey, clamped: red (255, 0, 0) with grey 76 gives (255, 0, 0).
    EXPECT_EQ(Saturated(0xffff0000, 100, 0), 0xffff0000u);
}

TEST(AdjustSaturation, BrightnessAddsAShareOfTheSum) {
    // E = 256: each channel gains (R + G + B) * 256 / 65536 = sum / 256.
    EXPECT_EQ(Saturated(0xff808080, 0, 1), 0xff818181u);
    EXPECT_EQ(Saturated(0xff402010, 0, 4), 0xff412111u);
}

TEST(AdjustSaturation, RefusesUnreadySurfaces) {
    ImageSurface notReady, grey(2, 2, 8);
    EXPECT_FALSE(AdjustSaturation(&notReady, 0, 0));
    EXPECT_FALSE(AdjustSaturation(nullptr, 0, 0));
    EXPECT_FALSE(AdjustSaturation(&grey, 0, 0));
}

// A tone column of the given colours, one per row.
void MakeTone(ImageSurface& tone, std::initializer_list<u32> rows) {
    EXPECT_TRUE(tone.Create(2, static_cast<i32>(rows.size()), 32));
    i32 y = 0;
    for (u32 c : rows) {
        Set(tone, 0, y, c);
        Set(tone, 1, y, 0x12345678);  // only the first column counts
        ++y;
    }
}

TEST(ScreenTintRows, BlackAndWhiteTones) {
    ImageSurface dst(3, 1, 32), tone;
    Set(dst, 0, 0, 0xffff0000);
    Set(dst, 1, 0, 0x80ffffff);
    Set(dst, 2, 0, 0x00ffffff);
    MakeTone(tone, {0xff000000});
    EXPECT_TRUE(ScreenTintRows(&dst, &tone, -1));
    EXPECT_EQ(Get(dst, 0, 0), 0xfffe0000u);
    EXPECT_EQ(Get(dst, 1, 0), 0x80fefefeu);
    EXPECT_EQ(Get(dst, 2, 0), 0x00ffffffu);  // transparent: untouched
    MakeTone(tone, {0xffffffff});
    EXPECT_TRUE(ScreenTintRows(&dst, &tone, -1));
    EXPECT_EQ(Get(dst, 0, 0), 0xfffefefeu);
}

TEST(OverlayTintRows, MidGreyTone) {
    ImageSurface dst(4, 1, 32), tone;
    const u32 values[] = {0, 100, 200, 255};
    const u32 expected[] = {0, 100, 199, 255};
    for (i32 x = 0; x < 4; ++x) Set(dst, x, 0, Grey(255, values[x]));
    MakeTone(tone, {Grey(255, 128)});
    EXPECT_TRUE(OverlayTintRows(&dst, &tone, -1));
    for (i32 x = 0; x < 4; ++x) EXPECT_EQ(Get(dst, x, 0), Grey(255, expected[x]));
}

// Rows pick their tone row by screen position; a short tone is extended upward with its top
// colour; rows past the tone take its last row.
TEST(TintRows, RowSelection) {
    ImageSurface dst(1, 4, 32), tone;
    MakeTone(tone, {Grey(255, 0), Grey(255, 255)});
    FillWith(dst, Grey(255, 0));
    // Bottoms aligned: the tone covers the last two rows, its top colour the rows above.
    EXPECT_TRUE(ScreenTintRows(&dst, &tone, -1));
    EXPECT_EQ(Get(dst, 0, 0), Grey(255, 0));
    EXPECT_EQ(Get(dst, 0, 1), Grey(255, 0));
    EXPECT_EQ(Get(dst, 0, 2), Grey(255, 0));
    EXPECT_EQ(Get(dst, 0, 3), Grey(255, 254));

    // Indexed by screen row: a 640-row tone, destination placed at screen row 100.
    ImageSurface tall(1, ImageSurface::kScreenHeight, 32);
    for (i32 y = 0; y < ImageSurface::kScreenHeight; ++y)
        Set(tall, 0, y, Grey(255, y == 101 ? 255 : 0));
    FillWith(dst, Grey(255, 0));
    EXPECT_TRUE(ScreenTintRows(&dst, &tall, 100));
    EXPECT_EQ(Get(dst, 0, 0), Grey(255, 0));
    EXPECT_EQ(Get(dst, 0, 1), Grey(255, 254));
    // A screen top that runs past the tone uses its last row instead of reading beyond it.
    FillWith(dst, Grey(255, 0));
    EXPECT_TRUE(ScreenTintRows(&dst, &tall, 638));
    EXPECT_EQ(Get(dst, 0, 3), Grey(255, 0));
}

TEST(TintRows, RefuseBadInput) {
    ImageSurface dst(2, 2, 32), tone(1, 2, 32), notReady, grey(2, 2, 8);
    FillWith(dst, 0xff101010);
    for (auto tint : {ScreenTintRows, OverlayTintRows}) {
        EXPECT_FALSE(tint(&dst, nullptr, -1));
        EXPECT_FALSE(tint(nullptr, &tone, -1));
        EXPECT_FALSE(tint(&dst, &notReady, -1));
        EXPECT_FALSE(tint(&grey, &tone, -1));
        EXPECT_FALSE(tint(&dst, &grey, -1));
    }
    EXPECT_EQ(Get(dst, 1, 1), 0xff101010u);
}

}  // namespace
}  // namespace vosk
