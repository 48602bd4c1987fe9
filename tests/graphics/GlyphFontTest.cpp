/*
 * Tests GlyphFont, which resolves a face through a font locator, rasterises CP1252 bytes as
 * Unicode glyphs with alpha values, and shares fonts through a GlyphCache. The results are checked
 * against a FontRasterizer created directly with the same request. Setters only mark the font for
 * creation again; EnsureCreated, RenderGlyph or GetCharWidth build it on demand. Other tests cover
 * face fallback, synthetic bold and italic, the CP1252 table, and how the cache shares fonts and
 * reuses rendered glyphs.
 */
#include "graphics/text/GlyphFont.h"

#include <gtest/gtest.h>

#include <set>

#include "graphics/text/GlyphCache.h"
#include "platform/Cp1252.h"
#include "platform/FontLocator.h"
#include "platform/FontRasterizer.h"
#include "tests/graphics/TextFixtures.h"

namespace vosk {
namespace {

using texttest::kTestFont;
using texttest::TestFontInstalled;

class GlyphFontTest : public ::testing::Test {
  protected:
    // Every test needs the test font installed; the font is tied to the shared cache before any
    // glyph is rendered.
    void SetUp() override {
        ASSERT_TRUE(TestFontInstalled());
        font.SetCache(&cache);
        font.SetFaceName(kTestFont);
    }

    // Builds a reference rasterizer for the test font with a given height and weight, independent
    // of the cache.
    std::unique_ptr<FontRasterizer> Rasterizer(i32 height, i32 weight = 500) {
        FontRequest request;
        request.face = kTestFont;
        request.height = height;
        request.weight = weight;
        return FontRasterizer::Create(request);
    }

    GlyphCache cache;
    GlyphFont font;
};

TEST_F(GlyphFontTest, DefaultsAreThoseOfTheMessageFont) {
    GlyphFont fresh;
    EXPECT_EQ(fresh.GetFaceName(), "Merriweather TS");
    EXPECT_EQ(fresh.GetHeight(), 22);
    EXPECT_EQ(fresh.GetWeight(), 500);
    EXPECT_EQ(fresh.GetGlyphFormat(), 5u);
    EXPECT_EQ(fresh.GetQuality(), 2u);
    EXPECT_EQ(fresh.GetPitchAndFamily(), 2u);
    EXPECT_EQ(fresh.GetCharSet(), 0u);
    EXPECT_FALSE(fresh.IsCreated());
}

// Grey level g of 1..16 becomes 127 + 8g, level 0 stays 0; padding bytes are 0.
TEST_F(GlyphFontTest, CoverageLevelsBecomeAlpha) {
    auto raster = Rasterizer(22);
    ASSERT_TRUE(raster);
    std::set<int> levelsSeen;
    for (const char c : std::string("AWg@%&Qj")) {
        GlyphMetrics expectedMetrics;
        std::vector<u8> levels;
        ASSERT_TRUE(raster->RenderGray17(static_cast<u8>(c), expectedMetrics, levels)) << c;
        const u8* alpha = font.RenderGlyph(static_cast<u8>(c));
        ASSERT_NE(alpha, nullptr) << c;
        const GlyphMetrics& m = font.GetGlyphMetrics();
        EXPECT_EQ(m.blackBoxX, expectedMetrics.blackBoxX);
        EXPECT_EQ(m.blackBoxY, expectedMetrics.blackBoxY);
        EXPECT_EQ(m.originX, expectedMetrics.originX);
        EXPECT_EQ(m.originY, expectedMetrics.originY);
        // Rows are padded to a multiple of 4 bytes: a black box 13 wide has a stride of 16.
        const u32 stride = (m.blackBoxX + 3) & ~3u;
        ASSERT_EQ(levels.size(), stride * m.blackBoxY);
        for (u32 y = 0; y < m.blackBoxY; ++y) {
            for (u32 x = 0; x < stride; ++x) {
                const u8 level = levels[y * stride + x];
                ASSERT_LE(level, 16);
                if (x >= m.blackBoxX) {
                    ASSERT_EQ(level, 0) << "padding";
                }
                levelsSeen.insert(level);
                // Level 1 maps to 135 and level 16 maps to 127 + 128 = 255.
                const int expected = level == 0 ? 0 : 127 + 8 * level;
                ASSERT_EQ(alpha[y * stride + x], expected) << c << " at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(levelsSeen.count(0));
    EXPECT_TRUE(levelsSeen.count(16)) << "full coverage maps to 255";
    EXPECT_GT(levelsSeen.size(), 10u) << "anti-aliased edges use the levels between";
}

TEST_F(GlyphFontTest, SpaceHasNoOutlineButAnAdvance) {
    // A space renders no bitmap but still updates the metrics with its advance.
    EXPECT_EQ(font.RenderGlyph(' '), nullptr);
    EXPECT_GT(font.GetGlyphMetrics().cellIncX, 0);
    EXPECT_EQ(font.GetGlyphMetrics().cellIncX, font.GetCharWidth(' '));
}

TEST_F(GlyphFontTest, PositiveHeightIsTheCellNegativeTheEm) {
    for (const i32 height : {8, 10, 22, 31, 48}) {
        font.SetHeight(height);
        ASSERT_TRUE(font.EnsureCreated());
        const FontTextMetrics& tm = font.GetTextMetrics();
        EXPECT_EQ(tm.height, height);
        // A positive height is the whole cell: ascent plus descent equals it, and the internal
        // leading is what exceeds the em size.
        EXPECT_EQ(tm.ascent + tm.descent, height);
        EXPECT_GT(tm.ascent, tm.descent);
        EXPECT_EQ(tm.internalLeading, height - Rasterizer(height)->PixelsPerEm());
        EXPECT_EQ(font.GetRowStride(), (tm.maxCharWidth + 3) & ~3);
    }
    // A negative height sets the em size, so the cell comes out taller than 16.
    font.SetHeight(-16);
    ASSERT_TRUE(font.EnsureCreated());
    EXPECT_EQ(font.GetTextMetrics().height - font.GetTextMetrics().internalLeading, 16);
    EXPECT_GT(font.GetTextMetrics().height, 16);
}

TEST_F(GlyphFontTest, AdvancesAreTheCellIncrementsAndScaleWithHeight) {
    for (u32 c = 0x21; c < 0x7F; ++c) {
        ASSERT_NE(font.RenderGlyph(c), nullptr) << c;
        EXPECT_EQ(font.GetGlyphMetrics().cellIncX, font.GetCharWidth(c)) << c;
        EXPECT_EQ(font.GetGlyphMetrics().cellIncY, 0);
    }
    EXPECT_LT(font.GetCharWidth('i'), font.GetCharWidth('M')) << "a proportional face";
    const i32 at22 = font.GetCharWidth('M');
    font.SetHeight(44);
    // Doubling the height should double the advance, allowing 2 pixels for rounding.
    EXPECT_NEAR(font.GetCharWidth('M'), 2 * at22, 2);
}

TEST_F(GlyphFontTest, ParameterChangesCreateTheFontAgain) {
    ASSERT_TRUE(font.EnsureCreated());
    EXPECT_EQ(font.GetResolvedFamily(), "DejaVu Serif");
    font.SetHeight(30);
    // A setter only marks the font stale; the following RenderGlyph creates it again with the new
    // parameters.
    EXPECT_FALSE(font.IsCreated());
    font.RenderGlyph('A');
    EXPECT_EQ(font.GetTextMetrics().height, 30);
    // A face name may be a font file path.
    font.SetFaceName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_FALSE(font.IsCreated());
    font.RenderGlyph('A');
    EXPECT_EQ(font.GetResolvedFamily(), "DejaVu Sans");
    font.ResetFont();
    // ResetFont restores the default height and face name.
    EXPECT_EQ(font.GetHeight(), 22);
    EXPECT_EQ(font.GetFaceName(), "Merriweather TS");
}

TEST_F(GlyphFontTest, MissingFaceFallsBackToTheBestProportionalSerif) {
    FontQuery serif;
    serif.family = "";
    // The reference is whatever face the locator finds for an empty family; the unknown face must
    // resolve to that same family at the requested height.
    const auto expected = LocateFontFile(serif);
    ASSERT_TRUE(expected) << "fontconfig knows no serif face";
    font.SetFaceName("No Such Face Anywhere");
    ASSERT_TRUE(font.EnsureCreated());
    EXPECT_EQ(font.GetResolvedFamily(), expected->family);
    EXPECT_EQ(font.GetTextMetrics().height, 22);
    GlyphFont byDefault;
    byDefault.SetCache(&cache);
    EXPECT_TRUE(byDefault.EnsureCreated()) << "the default face resolves to a real face";
    EXPECT_NE(byDefault.RenderGlyph('A'), nullptr);
}

TEST_F(GlyphFontTest, ShiftJisTextFallsBackToAFaceThatCoversJapanese) {
    FontQuery japanese;
    japanese.family = "No Such Face Anywhere";
    japanese.language = "ja";
    const auto found = LocateFontFile(japanese);
    ASSERT_TRUE(found) << "fontconfig knows no face at all";
    // Skips rather than fails when no installed face covers Japanese.
    if (!FontCoversLanguage(*found, "ja")) GTEST_SKIP() << "no face for Japanese is installed";
    font.SetFaceName("No Such Face Anywhere");
    font.SetCharSet(128);
    ASSERT_TRUE(font.EnsureCreated());
    EXPECT_EQ(font.GetResolvedFamily(), found->family);
}

TEST_F(GlyphFontTest, AMissingFontFileGivesNoFont) {
    font.SetFaceName("/nonexistent/font.ttf");
    EXPECT_FALSE(font.EnsureCreated());
    EXPECT_EQ(font.RenderGlyph('A'), nullptr);
    // Without a font file, glyphs are null and widths are 0 rather than failing some other way.
    EXPECT_EQ(font.GetCharWidth('A'), 0);
}

TEST_F(GlyphFontTest, CodePageBytesReachTheirUnicodeGlyphs) {
    auto raster = Rasterizer(22);
    ASSERT_TRUE(raster);
    const std::pair<u32, char32_t> cases[] = {
        {0x80, U'\u20AC'}, {0x92, U'\u2019'}, {0x93, U'\u201C'}, {0x94, U'\u201D'},
        {0xB6, U'\u00B6'}, {0xBB, U'\u00BB'}, {0xE9, U'\u00E9'}, {0x9F, U'\u0178'},
    };
    for (const auto& [byte, codePoint] : cases) {
        GlyphMetrics metrics;
        std::vector<u8> levels;
        // The reference renders the Unicode code point, while GlyphFont is given the CP1252 byte;
        // their box widths and advances must agree.
        ASSERT_TRUE(raster->RenderGray17(codePoint, metrics, levels));
        ASSERT_NE(font.RenderGlyph(byte), nullptr) << byte;
        EXPECT_EQ(font.GetGlyphMetrics().blackBoxX, metrics.blackBoxX) << byte;
        EXPECT_EQ(font.GetGlyphMetrics().cellIncX, metrics.cellIncX) << byte;
    }
}

TEST_F(GlyphFontTest, HeavyWeightOnARegularFaceIsEmboldened) {
    const i32 regular = font.GetCharWidth('l');
    const u32 regularBox = (font.RenderGlyph('l'), font.GetGlyphMetrics().blackBoxX);
    font.SetWeight(700);
    // Weight 700 on a regular face adds one pixel to the advance and widens the box, and the text
    // metrics report weight 700.
    EXPECT_EQ(font.GetCharWidth('l'), regular + 1);
    font.RenderGlyph('l');
    EXPECT_GT(font.GetGlyphMetrics().blackBoxX, regularBox);
    EXPECT_EQ(font.GetTextMetrics().weight, 700);
}

TEST_F(GlyphFontTest, ItalicOnAnUprightFaceIsSlanted) {
    font.RenderGlyph('l');
    const GlyphMetrics upright = font.GetGlyphMetrics();
    font.SetItalic(1);
    font.RenderGlyph('l');
    // Slanting widens the box but keeps its height.
    EXPECT_GT(font.GetGlyphMetrics().blackBoxX, upright.blackBoxX);
    EXPECT_EQ(font.GetGlyphMetrics().blackBoxY, upright.blackBoxY);
}

TEST(Cp1252Test, BytesMapToTheirCodePoints) {
    const std::pair<unsigned char, char32_t> cases[] = {
        {0x00, 0x00}, {0x41, 0x41},  {0x7F, 0x7F}, {0x80, 0x20AC}, {0x81, 0x81},   {0x85, 0x2026},
        {0x8D, 0x8D}, {0x8F, 0x8F},  {0x90, 0x90}, {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122},
        {0x9D, 0x9D}, {0x9F, 0x178}, {0xA0, 0xA0}, {0xB6, 0xB6},   {0xE9, 0xE9},   {0xFF, 0xFF},
    };
    // Bytes with no CP1252 character, such as 0x81, 0x8D, 0x8F, 0x90 and 0x9D, map to themselves.
    for (const auto& [byte, codePoint] : cases)
        EXPECT_EQ(Cp1252ToUnicode(byte), codePoint) << static_cast<int>(byte);
    // The literal is split after \x93 because the C that follows is a hex digit and would
    // otherwise be taken into the escape.
    EXPECT_EQ(Cp1252ToUtf8("\x93"
                           "Caf\xE9\x94 \x80"),
              "\u201C"
              "Caf\u00E9\u201D \u20AC");
    EXPECT_EQ(Cp1252ToUtf8(""), "");
}

TEST_F(GlyphFontTest, TheCacheRendersEachCharacterOncePerFont) {
    GlyphFont second;
    second.SetCache(&cache);
    second.SetFaceName(kTestFont);
    ASSERT_TRUE(font.EnsureCreated());
    ASSERT_TRUE(second.EnsureCreated());
    // Two GlyphFont objects with equal parameters share one cached font.
    EXPECT_EQ(cache.FontsCreated(), 1u) << "same parameters, same font";

    const std::string page = "The quick brown fox jumps over the lazy dog.";
    // Looks up the shared font by a key built from the test font at height 22 and weight 500, so
    // its render counter can be read.
    auto font22 = cache.Acquire(GlyphFontKey{kTestFont, 22, 0, 0, 500, 0, 0, 2});
    ASSERT_TRUE(font22);
    for (const char c : page) font.RenderGlyph(static_cast<u8>(c));
    const u64 afterFirst = font22->RenderCount();
    // One render per distinct character of the page, the space and full stop included.
    EXPECT_EQ(afterFirst, std::set<char>(page.begin(), page.end()).size());
    for (const char c : page) second.RenderGlyph(static_cast<u8>(c));
    EXPECT_EQ(font22->RenderCount(), afterFirst) << "a page drawn again rasterises nothing";

    second.SetWeight(700);
    second.RenderGlyph('T');
    // Changing the weight makes a second cached font.
    EXPECT_EQ(cache.FontsCreated(), 2u) << "the weight is part of the key";

    cache.Clear();
    font.RenderGlyph('T');
    // After Clear, the glyph already drawn is rendered again, and the count rises by exactly one.
    EXPECT_EQ(font22->RenderCount(), afterFirst + 1) << "cleared: rendered again";
}

}  // namespace
}  // namespace vosk
