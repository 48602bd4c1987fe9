/*
 * Checks how a bracketed filter prefix on a picture name becomes pixel changes. SplitFilterPrefix
 * cuts the prefix from the name, ImageFXParam turns its bracket groups into keywords, and
 * ParseFilterNumber reads the numbers in them. Setting a surface's name parses its list and, when
 * pixels exist, applies it. The list's applied flag then blocks a second application until the
 * next name. If the name comes before the pixels, the list waits for an explicit ApplyImageFilters
 * call.
 */
#include "graphics/pictures/ImageFilters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/pictures/ImageFXParam.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

// One name with the prefix and remainder that splitting it must give.
struct SplitCase {
    const char* name;
    const char* prefix;
    const char* rest;
};

// A prefix is found only when the name starts with '['. It then runs up to the last ']', so
// "[mono]a]b" keeps "a]" in the prefix. "x[mono]y" and "[unclosed.png" get none.
TEST(SplitFilterPrefix, SplitsAtTheLastClosingBracket) {
    const SplitCase cases[] = {
        {"[gamma=1.5][mono]name.png", "[gamma=1.5][mono]", "name.png"},
        {"[mono]a]b", "[mono]a]", "b"},
        {"plain.png", "", "plain.png"},
        {"[unclosed.png", "", "[unclosed.png"},
        {"x[mono]y", "", "x[mono]y"},
        {"", "", ""},
        {"[]", "[]", ""},
    };
    for (const SplitCase& c : cases) {
        // Both outputs start as "junk", so every case, including the empty results, shows that
        // both strings are overwritten.
        std::string prefix = "junk", rest = "junk";
        SplitFilterPrefix(c.name, &prefix, &rest);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

// A name and the keywords that parsing it must give, in order.
struct ParseCase {
    const char* name;
    std::vector<std::string> keywords;
};

// Each "[...]" group gives one keyword and empty groups give none. Text between groups is skipped,
// so "[vflip]junk[hflip]" still yields both. A stray ']' with no opening bracket before it starts
// no group.
TEST(ImageFXParam, ParseGivesOneKeywordPerGroup) {
    const ParseCase cases[] = {
        {"[gamma=1.5][mono]name", {"gamma=1.5", "mono"}},
        {"[vflip]junk[hflip]x.png", {"vflip", "hflip"}},
        {"[][nega]x", {"nega"}},
        {"[mono]a]b", {"mono"}},
        {"[a][b]]c", {"a", "b"}},
        {"none.png", {}},
        {"", {}},
    };
    for (const ParseCase& c : cases) {
        ImageFXParam p;
        p.Parse(c.name);
        EXPECT_EQ(p.Keywords(), c.keywords) << c.name;
    }
    // A second Parse on the same object appends its keywords after the first call's.
    ImageFXParam p;
    p.Parse("[a]x");
    p.Parse("[b]x");  // appends
    EXPECT_EQ(p.Keywords(), (std::vector<std::string>{"a", "b"}));
}

// "VFLIP" and "vflip=1" do not count as a vertical flip, so flip queries need the exact keyword.
TEST(ImageFXParam, FlipQueriesCompareWholeKeywords) {
    ImageFXParam p;
    p.Parse("[hflip][VFLIP][vflip=1]x");
    EXPECT_TRUE(p.HasHFlip());
    EXPECT_FALSE(p.HasVFlip());
}

// The expected low entries equal sqrt(255 × i) rounded down; for example, i = 1 gives 15.97 → 15
// and i = 5 gives 35.7 → 35. The top entry is 254, not 255.
TEST(ImageFilters, GammaTableMatchesKnownValues) {
    const auto t = MakeGammaTable(2.0);
    const int low[] = {0, 15, 22, 27, 31, 35};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], low[i]) << i;
    EXPECT_EQ(t[253], 253);
    EXPECT_EQ(t[254], 254);
    EXPECT_EQ(t[255], 254);
    // Gammas that would leave a byte are clamped instead of overflowing.
    for (double g : {-1.0, 1e-9, -1e-9}) {
        const auto u = MakeGammaTable(g);
        for (int i = 0; i < 256; ++i) ASSERT_LE(u[i], 255);
    }
}

TEST(ImageFilters, NumbersReadTheSameInAnyLocale) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied into a string before the locale changes.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = saved ? saved : "C";
    // A locale with a decimal comma when the system has one; the result must not change.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(ParseFilterNumber("1.5"), 1.5);
    EXPECT_EQ(ParseFilterNumber("  +2"), 2.0);
    // Parsing stops at the first character that cannot continue the number, and the trailing text
    // is ignored.
    EXPECT_EQ(ParseFilterNumber("2.5junk"), 2.5);
    EXPECT_EQ(ParseFilterNumber("-0.5"), -0.5);
    // With no digits at all, nothing is returned.
    EXPECT_FALSE(ParseFilterNumber("abc"));
    EXPECT_FALSE(ParseFilterNumber(""));
    // Hexadecimal forms, as "%lf" takes them.
    EXPECT_EQ(ParseFilterNumber("0x2"), 2.0);
    // "0x1p1" is 1 × 2¹ = 2, and "0X1.8" is 1 + 8/16 = 1.5 with the sign applied.
    EXPECT_EQ(ParseFilterNumber("0x1p1"), 2.0);
    EXPECT_EQ(ParseFilterNumber(" -0X1.8"), -1.5);
    // "0x" is where a hexadecimal number would begin: without a digit after it there is none.
    EXPECT_FALSE(ParseFilterNumber("0x"));
    EXPECT_FALSE(ParseFilterNumber("0xg"));
    EXPECT_FALSE(ParseFilterNumber("-0X"));
    // Restores the saved locale so that later tests parse in it.
    std::setlocale(LC_NUMERIC, restore.c_str());
}

// A surface of 32-bit pixels given row by row.
struct Picture {
    // Pixel values row by row, width × height of them.
    i32 width, height;
    std::vector<u32> pixels;
};

// Copies one row at a time, because the surface's pitch need not equal width × 4; texture-backed
// surfaces pad their rows. Returns the surface so a call can be nested.
ImageSurface* Make(ImageSurface& s, const Picture& p) {
    EXPECT_TRUE(s.Create(p.width, p.height, 32));
    for (i32 y = 0; y < p.height; ++y)
        std::memcpy(s.PixelAddress(0, y), &p.pixels[static_cast<size_t>(y * p.width)],
                    static_cast<size_t>(p.width) * 4);
    return &s;
}

// Reads every pixel row by row into one flat list, in the same order as Picture::pixels.
std::vector<u32> PixelsOf(const ImageSurface& s) {
    std::vector<u32> out;
    for (i32 y = 0; y < s.GetHeight(); ++y)
        for (i32 x = 0; x < s.GetWidth(); ++x) out.push_back(s.GetPixel(x, y));
    return out;
}

struct FilterCase {
    const char* name;
    Picture before;
    std::vector<u32> after;
};

// Runs SetNameAppliesThePrefix once for each FilterCase below.
class FilterResults : public ::testing::TestWithParam<FilterCase> {};

// The surface already has pixels, so SetName applies the list at once and marks it applied.
TEST_P(FilterResults, SetNameAppliesThePrefix) {
    const FilterCase& c = GetParam();
    ImageSurface s;
    Make(s, c.before);
    s.SetName(c.name);
    EXPECT_TRUE(s.Filters().IsApplied());
    EXPECT_EQ(PixelsOf(s), c.after) << c.name;
}

// Blue values 1, 2 and 3 in one opaque row, so a horizontal flip shows as a reversed order.
const Picture kRow3{3, 1, {0xFF000001, 0xFF000002, 0xFF000003}};
const Picture kColumn3{1, 3, {0x01, 0x02, 0x03}};
const Picture kGreyLevels{
    6, 1, {0xFF000000, 0xFF010101, 0xFF020202, 0x80030303, 0x00040404, 0xFFFFFFFF}};

// Gamma 2 maps 1, 2, 3 to 15, 22, 27 (0x0F, 0x16, 0x1B) and keeps alpha, even on the alpha-0
// pixel. It also accepts "GAMMA" and a comma. "[gamma=1.5,hflip]" keeps the row's order, so the
// text after the comma is not taken as a flip. Hex gammas 0x2 and 0x1p1 both turn 128 into 180
// (sqrt(255 × 128) ≈ 180.6). Gammas of 1, missing or unreadable leave pixels as they were. Mono
// and sepia skip alpha-0 pixels, but nega inverts their colour. Two equal flips or two negations
// cancel. Unknown and empty groups change nothing.
INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, FilterResults,
    ::testing::Values(
        FilterCase{"[gamma=2.0]p",
                   kGreyLevels,
                   {0xFF000000, 0xFF0F0F0F, 0xFF161616, 0x801B1B1B, 0x001F1F1F, 0xFFFEFEFE}},
        FilterCase{"[GAMMA,2]p",
                   kGreyLevels,
                   {0xFF000000, 0xFF0F0F0F, 0xFF161616, 0x801B1B1B, 0x001F1F1F, 0xFFFEFEFE}},
        FilterCase{"[gamma=1.5,hflip]p", kRow3, {0xFF000006, 0xFF00000A, 0xFF00000D}},
        FilterCase{"[gamma=1]p", kRow3, kRow3.pixels}, FilterCase{"[gamma]p", kRow3, kRow3.pixels},
        FilterCase{"[gamma=x]p", kRow3, kRow3.pixels},
        FilterCase{"[gamma=0x2]p", Picture{1, 1, {0xFF808080}}, {0xFFB4B4B4}},
        FilterCase{"[gamma=0x1p1]p", Picture{1, 1, {0xFF808080}}, {0xFFB4B4B4}},
        FilterCase{"[gamma=0x]p", Picture{1, 1, {0xFF808080}}, {0xFF808080}},
        FilterCase{"[gamma=0xg]p", Picture{1, 1, {0xFF808080}}, {0xFF808080}},
        FilterCase{"[hflip]p", kRow3, {0xFF000003, 0xFF000002, 0xFF000001}},
        FilterCase{"[vflip]p", kColumn3, {0x03, 0x02, 0x01}},
        FilterCase{"[vflip][hflip]p", kRow3, {0xFF000003, 0xFF000002, 0xFF000001}},
        FilterCase{"[hflip][hflip]p", kRow3, kRow3.pixels},
        FilterCase{"[mono]p", Picture{2, 1, {0xFFFF0000, 0x00FF0000}}, {0xFF9F9F9F, 0x00FF0000}},
        FilterCase{"[sepia]p", Picture{2, 1, {0xFFFFFFFF, 0x80646464}}, {0xFFEFC790, 0x805E4E38}},
        FilterCase{"[sepia]p", Picture{1, 1, {0x00FFFFFF}}, {0x00FFFFFF}},
        FilterCase{"[nega]p", Picture{2, 1, {0x00123456, 0xFF000000}}, {0x00EDCBA9, 0xFFFFFFFF}},
        FilterCase{"[nega][nega]p", kRow3, kRow3.pixels},
        FilterCase{"[unknown][]p", kRow3, kRow3.pixels}));

// The first SetName negates 0xFF000001 to 0xFFFFFFFE. The extra ApplyImageFilters sees the applied
// flag and does nothing. The repeated name applies again, which restores the pixel.
TEST(ImageFilters, AppliedOnceUntilTheNextName) {
    ImageSurface s;
    Make(s, kRow3);
    s.SetName("[nega]p");
    ApplyImageFilters(s);  // already applied: nothing
    EXPECT_EQ(s.GetPixel(0, 0), 0xFFFFFFFEu);
    s.SetName("[nega]p");  // a new name applies again
    EXPECT_EQ(s.GetPixel(0, 0), 0xFF000001u);
}

// Without pixels the list is parsed but not applied. It survives Create, and the explicit call
// then negates blue 3 to 0xFFFFFFFC.
TEST(ImageFilters, ListParsedBeforeThePixelsIsAppliedLater) {
    ImageSurface s;
    s.SetName("[nega]p");
    EXPECT_FALSE(s.Filters().IsApplied());
    Make(s, kRow3);
    ApplyImageFilters(s);
    EXPECT_EQ(s.GetPixel(2, 0), 0xFFFFFFFCu);
}

// The grey values 1–6 are flipped both ways, so 6 lands at (0,0) and 1 at (2,1). Mono and sepia
// leave the grey values as they are. Negation runs before gamma, so (0,0) ends as the table entry
// for 255 − 6.
TEST(ImageFilters, GreySurfacesTakeTheFiltersThatMakeSense) {
    ImageSurface s(3, 2, 8);
    for (i32 y = 0; y < 2; ++y)
        for (i32 x = 0; x < 3; ++x) s.PixelAddress(x, y)[0] = static_cast<u8>(1 + x + 3 * y);
    s.SetName("[hflip][vflip][mono][sepia]g");
    EXPECT_EQ(s.GetPixel(0, 0), 6u);
    EXPECT_EQ(s.GetPixel(2, 1), 1u);
    s.SetName("[nega][gamma=2]g");
    EXPECT_EQ(s.GetPixel(0, 0), MakeGammaTable(2.0)[255 - 6]);
}

}  // namespace
}  // namespace vosk
