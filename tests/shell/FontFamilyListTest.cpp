#include "shell/FontFamilyList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/text/GlyphFont.h"
#include "platform/FontFaces.h"

namespace vosk {
namespace {

TEST(FontFamilyListTest, InstalledFamiliesAreListed) {
    FontFamilyList list;
    list.Build();
    ASSERT_GT(list.Count(), 0);
    EXPECT_TRUE(list.ProportionalOnly());
    for (const auto& name : list.Names()) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name[0], '@') << name;
    }
    // The build machines carry the DejaVu fonts; their monospaced family is not offered.
    EXPECT_GE(FindFont(list, "DejaVu Sans"), 0);
    EXPECT_LT(FindFont(list, "DejaVu Sans Mono"), 0);
}

TEST(FontFamilyListTest, FiltersFaces) {
    const std::vector<InstalledFontFace> faces = {
        {"Serif Proportional", true, true},
        {"@Vertical", true, true},
        {"Bitmap Only", false, true},
        {"Fixed Pitch", true, false},
        {"Serif Proportional", true, true},        // a second face of the family
        {"\xEB\x82\x98\xEB\x88\x94", true, true},  // Hangul: cp932 cannot write it
        {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", true, true},  // ＭＳ 明朝
        {"", true, true},
    };
    FontFamilyList list;
    list.BuildFrom(faces);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"Serif Proportional",
                                                      "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"}));
}

TEST(FontFamilyListTest, GetNameAndFindFont) {
    FontFamilyList list;
    list.BuildFrom({{"Alpha", true, true}, {"Beta", true, true}});
    EXPECT_EQ(list.GetName(0), "Alpha");
    EXPECT_EQ(list.GetName(-1), "");
    EXPECT_EQ(list.GetName(list.Count()), "");
    EXPECT_EQ(FindFont(list, "Beta"), 1);
    EXPECT_EQ(FindFont(list, "beta"), -1);  // byte for byte
    EXPECT_EQ(FindFont(list, "Bet"), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// The text never goes to a face that cannot draw it: an installed symbol face gives the default
// face, which the panel then shows as the one in use; a text face, or one not installed, stays.
TEST(FontFamilyListTest, ASymbolFaceGivesTheDefaultFaceForTheText) {
    EXPECT_EQ(FaceForGameText("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(FaceForGameText("Nowhere Serif"), "Nowhere Serif");
    EXPECT_EQ(FontFaceInUse("DejaVu Sans"), "DejaVu Sans");
    const std::string standIn = FontFaceInUse("Nowhere Serif");
    EXPECT_FALSE(standIn.empty());
    FontFamilyList list;
    list.Build();
    EXPECT_GE(FindFont(list, standIn), 0) << standIn << " is offered";
    const std::vector<InstalledFontFace> all = ListInstalledFontFaces();
    if (std::none_of(all.begin(), all.end(),
                     [](const InstalledFontFace& f) { return f.family == "D050000L"; }))
        GTEST_SKIP() << "no symbol face installed";
    EXPECT_EQ(FaceForGameText("D050000L"), GlyphFont::kDefaultFace);
    EXPECT_EQ(FontFaceInUse("D050000L"), FontFaceInUse(GlyphFont::kDefaultFace));
}

}  // namespace
}  // namespace vosk
