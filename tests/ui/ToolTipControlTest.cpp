// Tooltips: tools by id, texts from the string table, the tip under the pointer and the wrapping
// of long tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringTable.h"
#include "ui/ToolTipControl.h"

namespace vosk {
namespace {

constexpr Rect kArea{10, 20, 110, 60};
constexpr Rect kOther{200, 20, 300, 60};
constexpr u32 kUnknownString = 9999;

TEST(ToolTipControlTest, ASecondSetUnderOneIdReplacesTheTool) {
    ToolTipControl tips;
    ASSERT_TRUE(tips.SetTool(1, "first", &kArea));
    ASSERT_TRUE(tips.SetTool(1, "second", &kOther));
    ASSERT_EQ(tips.Count(), 1u);
    EXPECT_EQ(tips.Find(1)->text, "second");
    EXPECT_EQ(tips.ToolAt(50, 30), nullptr);
    ASSERT_NE(tips.ToolAt(250, 30), nullptr);
    EXPECT_EQ(tips.ToolAt(250, 30)->text, "second");
    EXPECT_FALSE(tips.SetTool(2, "no place", nullptr));
    EXPECT_EQ(tips.Count(), 1u);
}

TEST(ToolTipControlTest, UnknownIdsAreRefused) {
    ToolTipControl tips;
    EXPECT_FALSE(tips.UpdateText(3, "x"));
    EXPECT_FALSE(tips.DeleteTool(3));
    tips.SetTool(3, "x", &kArea);
    tips.SetTool(4, "y", &kOther);
    EXPECT_TRUE(tips.UpdateText(3, "z"));
    EXPECT_EQ(tips.Find(3)->text, "z");
    EXPECT_TRUE(tips.DeleteTool(3));
    EXPECT_FALSE(tips.DeleteTool(3));
    tips.DeleteAll();
    EXPECT_EQ(tips.Count(), 0u);
    EXPECT_EQ(tips.ToolAt(250, 30), nullptr);
}

TEST(ToolTipControlTest, TextsComeFromTheStringTable) {
    ToolTipControl tips;
    EXPECT_EQ(ToolTipControl::LoadText(kStrConfirmExit), "Are you sure you want to exit?");
    EXPECT_EQ(ToolTipControl::LoadText(kUnknownString), "");
    ASSERT_TRUE(tips.SetToolById(7, kStrConfirmExit, &kArea));
    EXPECT_EQ(tips.Find(7)->text, LoadStringText(kStrConfirmExit));
    ASSERT_TRUE(tips.AddToolById(7, kStrConfirmReturnToMenu));
    EXPECT_EQ(tips.Find(7)->text, LoadStringText(kStrConfirmReturnToMenu));
    // A string that does not exist changes nothing.
    EXPECT_FALSE(tips.SetToolById(7, kUnknownString, &kOther));
    EXPECT_FALSE(tips.AddToolById(7, kUnknownString));
    EXPECT_FALSE(tips.SetToolById(8, kUnknownString, &kOther));
    EXPECT_EQ(tips.Find(7)->text, LoadStringText(kStrConfirmReturnToMenu));
    EXPECT_EQ(tips.Find(7)->area.left, kArea.left);
    EXPECT_EQ(tips.Count(), 1u);
    // A known string for an unknown tool: no tool to update.
    EXPECT_FALSE(tips.AddToolById(9, kStrConfirmExit));
}

TEST(ToolTipControlTest, LongTipsWrapAtTheMaximumWidth) {
    // Eight pixels a character.
    const auto measure = [](const std::string& s) { return static_cast<i32>(8 * s.size()); };
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string word(60, 'w');   // 480 pixels
    const std::string huge(130, 'h');  // 1040 pixels: alone on its line
    const std::vector<Case> cases = {
        {"short", "Save the game", {"Save the game"}},
        {"two lines", word + " " + word + " " + word, {word + " " + word, word}},
        {"exactly full", std::string(125, 'x'), {std::string(125, 'x')}},
        {"too long a word", "a " + huge + " b", {"a", huge, "b"}},
        {"kept breaks", "one\ntwo", {"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToolTipControl::WrapText(c.text, measure), c.lines);
    }
}

}  // namespace
}  // namespace vosk
