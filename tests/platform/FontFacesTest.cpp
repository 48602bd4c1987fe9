// The faces fontconfig lists for the text: the coverage asked for leaves out the faces that
// cannot draw it.
#include "platform/FontFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vosk {
namespace {

bool Lists(const std::vector<InstalledFontFace>& faces, const std::string& family) {
    return std::any_of(faces.begin(), faces.end(),
                       [&](const InstalledFontFace& f) { return f.family == family; });
}

TEST(FontFacesTest, LatinCoverageLeavesOutSymbolFacesAndKeepsTextFaces) {
    const std::vector<InstalledFontFace> all = ListInstalledFontFaces();
    const std::vector<InstalledFontFace> latin = ListInstalledFontFaces({true, ""});
    ASSERT_FALSE(latin.empty());
    EXPECT_LT(latin.size(), all.size() + 1);
    for (const InstalledFontFace& face : latin) EXPECT_TRUE(Lists(all, face.family)) << face.family;
    // The build machines carry the DejaVu faces.
    EXPECT_TRUE(Lists(latin, "DejaVu Serif"));
    EXPECT_TRUE(Lists(latin, "DejaVu Sans"));
    // Symbol and dingbat faces come with the PostScript base fonts where they are installed.
    for (const char* symbols : {"D050000L", "Standard Symbols PS"}) {
        if (Lists(all, symbols)) {
            EXPECT_FALSE(Lists(latin, symbols)) << symbols;
        }
    }
}

TEST(FontFacesTest, JapaneseCoverageListsOnlyFacesWithJapanese) {
    const std::vector<InstalledFontFace> japanese = ListInstalledFontFaces({true, "ja"});
    EXPECT_FALSE(Lists(japanese, "DejaVu Serif"));
    EXPECT_FALSE(Lists(japanese, "DejaVu Sans"));
    // setup.sh installs the IPA Gothic faces (the comment prompt's fallback for full-width text).
    const std::vector<InstalledFontFace> all = ListInstalledFontFaces();
    if (Lists(all, "IPAGothic")) {
        EXPECT_TRUE(Lists(japanese, "IPAGothic"));
    }
}

}  // namespace
}  // namespace vosk
