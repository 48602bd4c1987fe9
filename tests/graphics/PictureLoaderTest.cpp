#include "graphics/pictures/PictureLoader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <random>
#include <string>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"
#include "tests/graphics/PictureFixtures.h"

namespace vosk {
namespace {

using picturetest::EncodePng;
using picturetest::EncodeRgbaPng;
using test::MemoryReader;
using picturetest::PngRecipe;
using picturetest::Rgba;

constexpr char kKey[] = "Hd9sKc3e";

// Restores the global picture sources after each test.
class PictureLoaderTest : public ::testing::Test {
  protected:
    ~PictureLoaderTest() override {
        SetPictureKey("");
        for (int slot = 0; slot < kPictureArchiveSlots; ++slot)
            SetPictureArchiveReader(slot, nullptr);
    }
    MemoryReader reader;
};

// Loads `png` through a reader entry, as the archives deliver it (enciphered when `key`).
bool LoadEntry(ImageSurface& s, MemoryReader& reader, const std::vector<u8>& png, bool withAlpha,
               const char* name = "pic.png") {
    reader.Put(name, png);
    if (!reader.OpenEntry(name)) return false;
    return LoadPicture(&s, &reader, withAlpha);
}

// A colour picture case: each colour type at each depth it allows, with the pixel expected at
// (1, 0) as 0xAARRGGBB, for withAlpha false and true (0 = the load fails).
struct ColourCase {
    const char* label;
    int colourType;
    int bitDepth;
    bool withTrns;
    i32 bits;  // depth of the resulting surface
    u32 opaque;
    u32 withAlpha;
};

PngRecipe SpecFor(const ColourCase& c) {
    PngRecipe recipe;
    recipe.width = 3;
    recipe.height = 2;
    recipe.colourType = c.colourType;
    recipe.bitDepth = c.bitDepth;
    const u32 max = (1u << c.bitDepth) - 1;
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        recipe.palette = {{10, 20, 30, 0}, {200, 100, 50, 0}};
        if (c.withTrns) recipe.paletteAlpha = {255, 64};
        recipe.sample = [](u32 x, u32, int) { return x == 1 ? 1u : 0u; };
    } else {
        // Pixel (1, 0): full-scale first channel, half-scale rest, alpha a quarter; others 0.
        recipe.sample = [c, max](u32 x, u32 y, int channel) -> u32 {
            if (x != 1 || y != 0) return 0;
            const bool alpha = (c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA && channel == 1) ||
                               (c.colourType == PNG_COLOR_TYPE_RGB_ALPHA && channel == 3);
            if (alpha) return max / 4;
            return channel == 0 ? max : max / 2;
        };
    }
    return recipe;
}

class ColourTypes : public PictureLoaderTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTypes, DecodeToTheExpectedPixels) {
    const ColourCase& c = GetParam();
    const auto png = EncodePng(SpecFor(c));
    for (bool withAlpha : {false, true}) {
        const u32 expected = withAlpha ? c.withAlpha : c.opaque;
        ImageSurface s;
        const bool ok = LoadEntry(s, reader, png, withAlpha);
        ASSERT_EQ(ok, expected != 0) << c.label << " withAlpha " << withAlpha;
        if (!ok) continue;
        EXPECT_EQ(s.GetWidth(), 3);
        EXPECT_EQ(s.GetHeight(), 2);
        ASSERT_EQ(s.GetBitsPerPixel(), c.bits) << c.label;
        EXPECT_EQ(s.GetPixel(1, 0), expected) << c.label << " withAlpha " << withAlpha;
        if (c.colourType != PNG_COLOR_TYPE_PALETTE) {
            // The black pixel: alpha 0 only where alpha is kept and the picture has some.
            const bool transparent = withAlpha && (expected >> 24) != 0xFF;
            const u32 black = c.bits == 8 ? 0u : transparent ? 0u : 0xFF000000u;
            EXPECT_EQ(s.GetPixel(2, 1), black) << c.label;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryColourType, ColourTypes,
    ::testing::Values(
        // grey: 8-bit surfaces; samples under 8 bits are widened to the full 0-255 range
        ColourCase{"Grey1", PNG_COLOR_TYPE_GRAY, 1, false, 8, 0xFF, 0xFF},
        ColourCase{"Grey2", PNG_COLOR_TYPE_GRAY, 2, false, 8, 0xFF, 0xFF},
        ColourCase{"Grey4", PNG_COLOR_TYPE_GRAY, 4, false, 8, 0xFF, 0xFF},
        ColourCase{"Grey8", PNG_COLOR_TYPE_GRAY, 8, false, 8, 0xFF, 0xFF},
        ColourCase{"Grey16", PNG_COLOR_TYPE_GRAY, 16, false, 8, 0xFF, 0xFF},
        // grey with alpha: alpha dropped gives grey; kept, it cannot be shown
        ColourCase{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 8, 0xFF, 0},
        ColourCase{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 8, 0xFF, 0},
        ColourCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, 32, 0xFFFF7F7F, 0xFFFF7F7F},
        ColourCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, 32, 0xFFFF7F7F, 0xFFFF7F7F},
        ColourCase{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 32, 0xFFFF7F7F, 0x3FFF7F7F},
        ColourCase{"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 32, 0xFFFF7F7F, 0x3FFF7F7F},
        ColourCase{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, false, 32, 0xFFC86432, 0xFFC86432},
        ColourCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 32, 0xFFC86432, 0xFFC86432},
        ColourCase{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, false, 32, 0xFFC86432, 0xFFC86432},
        ColourCase{"Palette8", PNG_COLOR_TYPE_PALETTE, 8, false, 32, 0xFFC86432, 0xFFC86432},
        // a palette's transparency stays even with the alpha dropped
        ColourCase{"Palette8Trns", PNG_COLOR_TYPE_PALETTE, 8, true, 32, 0x40C86432, 0x40C86432},
        ColourCase{"Palette2Trns", PNG_COLOR_TYPE_PALETTE, 2, true, 32, 0x40C86432, 0x40C86432}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PictureLoaderTest, GreyLevelsUnder8BitsSpreadOverTheByte) {
    PngRecipe recipe;
    recipe.width = 4;
    recipe.colourType = PNG_COLOR_TYPE_GRAY;
    recipe.bitDepth = 2;
    recipe.sample = [](u32 x, u32, int) { return x; };
    ImageSurface s;
    ASSERT_TRUE(LoadEntry(s, reader, EncodePng(recipe), true));
    EXPECT_EQ(s.GetBitsPerPixel(), 8);
    for (i32 x = 0; x < 4; ++x) EXPECT_EQ(s.GetPixel(x, 0), 0x55u * static_cast<u32>(x));
}

TEST_F(PictureLoaderTest, InterlacedPicturesLoad) {
    PngRecipe recipe;
    recipe.width = 13;
    recipe.height = 11;
    recipe.colourType = PNG_COLOR_TYPE_RGB;
    recipe.interlaced = true;
    recipe.sample = [](u32 x, u32 y, int c) { return (x * 7 + y * 13 + static_cast<u32>(c)) & 0xFF; };
    ImageSurface s;
    ASSERT_TRUE(LoadEntry(s, reader, EncodePng(recipe), false));
    for (u32 y = 0; y < 11; ++y)
        for (u32 x = 0; x < 13; ++x) {
            const u32 r = recipe.sample(x, y, 0), g = recipe.sample(x, y, 1), b = recipe.sample(x, y, 2);
            ASSERT_EQ(s.GetPixel(static_cast<i32>(x), static_cast<i32>(y)),
                      0xFF000000u | r << 16 | g << 8 | b);
        }
}

TEST_F(PictureLoaderTest, EncipheredEntriesNeedTheirOwnNameAndSize) {
    SetPictureKey(kKey);
    const auto png = EncodeRgbaPng(2, 2, [](u32 x, u32 y) { return 0x80102030u + x + 16 * y; });
    ImageSurface s;
    ASSERT_TRUE(
        LoadEntry(s, reader, picturetest::EncipherPicture(png, "pic.png", kKey), true, "pic.png"));
    EXPECT_EQ(s.GetPixel(1, 1), 0x80102030u + 17);
    // The same bytes under another name, or padded to another size, no longer decipher.
    EXPECT_FALSE(
        LoadEntry(s, reader, picturetest::EncipherPicture(png, "pic.png", kKey), true, "copy.png"));
    auto padded = picturetest::EncipherPicture(png, "pic.png", kKey);
    padded.push_back(0);
    EXPECT_FALSE(LoadEntry(s, reader, padded, true, "pic.png"));
    // A plain entry read with the key set is deciphered into noise.
    EXPECT_FALSE(LoadEntry(s, reader, png, true, "plain.png"));
}

TEST_F(PictureLoaderTest, FromArchiveSetsNameSlotAndFilters) {
    reader.Put("pic.png",
               EncodeRgbaPng(2, 1, [](u32 x, u32) { return x ? 0xFF000000u : 0xFFFFFFFFu; }));
    SetPictureArchiveReader(4, &reader);
    ImageSurface s;
    ASSERT_TRUE(LoadPictureFromArchive(&s, 4, "[nega]pic.png", true));
    EXPECT_EQ(s.GetName(), "[nega]pic.png");
    EXPECT_EQ(s.GetArchiveSlot(), 4);
    EXPECT_EQ(s.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(s.GetPixel(1, 0), 0xFFFFFFFFu);
}

TEST_F(PictureLoaderTest, FromArchiveFailures) {
    SetPictureArchiveReader(4, &reader);
    ImageSurface s;
    // Slot 10 and above: a screen-size surface and false.
    EXPECT_FALSE(LoadPictureFromArchive(&s, 12, "pic.png", true));
    EXPECT_TRUE(s.IsReady());
    EXPECT_EQ(s.GetWidth(), 1024);
    EXPECT_EQ(s.GetHeight(), 640);
    // A missing entry: the same.
    ImageSurface missing;
    EXPECT_FALSE(LoadPictureFromArchive(&missing, 4, "absent.png", true));
    EXPECT_EQ(missing.GetWidth(), 1024);
    // An empty slot: the same.
    ImageSurface empty;
    EXPECT_FALSE(LoadPictureFromArchive(&empty, 5, "pic.png", true));
    EXPECT_EQ(empty.GetWidth(), 1024);
    // A negative slot creates nothing.
    ImageSurface negative;
    EXPECT_FALSE(LoadPictureFromArchive(&negative, -1, "pic.png", true));
    EXPECT_FALSE(negative.IsReady());
    EXPECT_EQ(negative.GetArchiveSlot(), -1);
    // A corrupt entry: false and an empty name.
    reader.Put("bad.png", std::vector<u8>(100, 7));
    ImageSurface bad;
    EXPECT_FALSE(LoadPictureFromArchive(&bad, 4, "[mono]bad.png", true));
    EXPECT_EQ(bad.GetName(), "");
    EXPECT_FALSE(LoadPictureFromArchive(nullptr, 4, "pic.png", true));
    EXPECT_FALSE(LoadPicture(nullptr, &reader, true));
    EXPECT_FALSE(LoadPicture(&bad, nullptr, true));
}

TEST_F(PictureLoaderTest, TruncatedPicturesFailAtEveryLength) {
    const auto png =
        EncodeRgbaPng(9, 7, [](u32 x, u32 y) { return 0xFF000000u | (x * 31 + y * 17); });
    for (size_t cut = 0; cut < png.size(); ++cut) {
        const std::vector<u8> part(png.begin(), png.begin() + static_cast<long>(cut));
        ImageSurface s;
        EXPECT_FALSE(LoadEntry(s, reader, part, true)) << cut;
    }
    ImageSurface whole;
    EXPECT_TRUE(LoadEntry(whole, reader, png, true));
}

TEST_F(PictureLoaderTest, CorruptPicturesAreRefused) {
    const auto png = EncodeRgbaPng(16, 16, [](u32 x, u32 y) { return x * 0x01020304u + y; });
    // The header chunk (length, type, fields and CRC) is always checked. Past it a decoder that
    // has all its rows need not read the data's trailing check values, so damage there may
    // load; when it does, the picture is still the header's.
    constexpr size_t kSignature = 8, kCheckedHead = kSignature + 25;
    std::mt19937 rng(7);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        const bool inHead = round % 2 == 0;
        auto bad = png;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) {
            const size_t at = inHead ? kSignature + rng() % (kCheckedHead - kSignature)
                                     : kCheckedHead + rng() % (bad.size() - kCheckedHead);
            bad[at] ^= static_cast<u8>(1 + rng() % 255);
        }
        if (bad == png) continue;  // two flips of one byte that cancel out
        ImageSurface s;
        const bool loaded = LoadEntry(s, reader, bad, round % 4 < 2);
        if (inHead) {
            EXPECT_FALSE(loaded) << "round " << round;
        }
        if (loaded) {
            EXPECT_EQ(s.GetWidth(), 16) << "round " << round;
            EXPECT_EQ(s.GetHeight(), 16) << "round " << round;
        }
        refused += loaded ? 0 : 1;
    }
    EXPECT_GT(refused, 300);
}

TEST_F(PictureLoaderTest, OversizedHeadersFailCleanly) {
    // A valid header claiming a picture whose pixels cannot be held by one surface.
    for (auto [w, h] : {std::pair{100000u, 100000u}, std::pair{0x7FFFFFFFu, 1u}}) {
        PngRecipe recipe;
        recipe.width = 1;
        recipe.colourType = PNG_COLOR_TYPE_RGB;
        recipe.sample = [](u32, u32, int) { return 0u; };
        auto png = EncodePng(recipe);
        // Patch width and height in IHDR (bytes 16..23) and fix its CRC.
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<u8>(w >> (24 - 8 * i));
            png[20 + i] = static_cast<u8>(h >> (24 - 8 * i));
        }
        const u32 crc = static_cast<u32>(crc32(0, png.data() + 12, 17));
        for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<u8>(crc >> (24 - 8 * i));
        ImageSurface s;
        EXPECT_FALSE(LoadEntry(s, reader, png, true)) << w << "x" << h;
    }
}

TEST_F(PictureLoaderTest, LoadPngDropsAlpha) {
    test::TempDir dir;
    dir.Write("thumb.png", EncodeRgbaPng(2, 2, [](u32, u32) { return 0x10203040u; }));
    ImageSurface s;
    ASSERT_TRUE(LoadPng(&s, dir / "thumb.png"));
    EXPECT_EQ(s.GetPixel(1, 1), 0xFF203040u);
    // A missing file leaves a screen-size surface when there was none.
    ImageSurface none;
    EXPECT_FALSE(LoadPng(&none, dir / "missing.png"));
    EXPECT_EQ(none.GetWidth(), 1024);
    EXPECT_FALSE(LoadPng(&s, dir / "missing.png"));
    EXPECT_EQ(s.GetWidth(), 2);
    dir.Write("short.png", std::vector<u8>{0x89, 'P', 'N'});
    EXPECT_FALSE(LoadPng(&s, dir / "short.png"));
    EXPECT_FALSE(LoadPng(nullptr, dir / "thumb.png"));
}

}  // namespace
}  // namespace vosk
