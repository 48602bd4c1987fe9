// Tooltips: tools by id, texts from the string table, the tip under the pointer and the wrapping
// of long tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringTable.h"
#include "graphics/layers/CLayerManager.h"
#include "ui/ToolTipControl.h"
#include "ui/ToolTipWindow.h"

namespace vosk {
namespace {

// Two areas with a gap from x 110 to 200, so a pointer at x 150 is over no tool.
constexpr Rect kArea{10, 20, 110, 60};
constexpr Rect kOther{200, 20, 300, 60};
// An id with no text in the string table. LoadText returns an empty string for it.
constexpr u32 kUnknownString = 9999;

TEST(ToolTipControlTest, ASecondSetUnderOneIdReplacesTheTool) {
    ToolTipControl tips;
    ASSERT_TRUE(tips.SetTool(1, "first", &kArea));
    ASSERT_TRUE(tips.SetTool(1, "second", &kOther));
    ASSERT_EQ(tips.Count(), 1u);
    // The second set replaces the area too, so the old area at 50,30 finds nothing.
    EXPECT_EQ(tips.Find(1)->text, "second");
    EXPECT_EQ(tips.ToolAt(50, 30), nullptr);
    ASSERT_NE(tips.ToolAt(250, 30), nullptr);
    EXPECT_EQ(tips.ToolAt(250, 30)->text, "second");
    // A tool without an area is refused and nothing is added.
    EXPECT_FALSE(tips.SetTool(2, "no place", nullptr));
    EXPECT_EQ(tips.Count(), 1u);
}

TEST(ToolTipControlTest, UnknownIdsAreRefused) {
    ToolTipControl tips;
    // Updating or deleting an id that was never set fails and leaves the tools unchanged.
    EXPECT_FALSE(tips.UpdateText(3, "x"));
    EXPECT_FALSE(tips.DeleteTool(3));
    tips.SetTool(3, "x", &kArea);
    tips.SetTool(4, "y", &kOther);
    EXPECT_TRUE(tips.UpdateText(3, "z"));
    EXPECT_EQ(tips.Find(3)->text, "z");
    EXPECT_TRUE(tips.DeleteTool(3));
    // A second delete of the same id fails, since the tool is already gone.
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
    // Adding by id to an existing tool replaces only its text; the area set first stays.
    ASSERT_TRUE(tips.AddToolById(7, kStrConfirmReturnToMenu));
    EXPECT_EQ(tips.Find(7)->text, LoadStringText(kStrConfirmReturnToMenu));
    // A string that does not exist changes nothing.
    EXPECT_FALSE(tips.SetToolById(7, kUnknownString, &kOther));
    EXPECT_FALSE(tips.AddToolById(7, kUnknownString));
    // A failed lookup for a new id adds no tool either, so the count stays 1.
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
    // With 8 pixels a character, 125 characters (1000 pixels) fit on one line. Two words with
    // their space (121 characters, 968 pixels) fit, and a third does not.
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

// Pixels of the tip's picture of one colour, and those darker than the background and the frame
// (the ink of the text).
struct TipPixels {
    size_t background = 0;
    size_t ink = 0;
};
// Skips a 2-pixel border so the frame is not counted. A pixel can count as both background and ink
// only if the background's low byte is below 0x80.
TipPixels CountTipPixels(const ImageSurface& tip) {
    TipPixels counts;
    for (i32 y = 2; y < tip.GetHeight() - 2; ++y) {
        for (i32 x = 2; x < tip.GetWidth() - 2; ++x) {
            // Alpha is forced to 0xFF, so only colour counts. The low byte, blue in 0xAARRGGBB,
            // below 0x80 counts as ink.
            const u32 pixel = tip.GetPixel(x, y) | 0xFF000000;
            if (pixel == ToolTipWindow::kBackground) ++counts.background;
            if ((pixel & 0xFF) < 0x80) ++counts.ink;
        }
    }
    return counts;
}

class ToolTipWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Creates the tip window on the layer manager before any tools are added.
        tips.Create(&layers);
        ASSERT_TRUE(tips.SetTool(1, "Save the game", &kArea));
        ASSERT_TRUE(tips.SetTool(2, "Load a game", &kOther));
    }
    const LayerEntry* TipLayer() const {
        // The tip's layer is the one at the tip's priority. No such layer yields null.
        for (const LayerEntry* layer : layers.Layers())
            if (layer->priority == ToolTipWindow::kPriority) return layer;
        return nullptr;
    }
    bool TipVisible() const { return TipLayer() && TipLayer()->visible; }

    CLayerManager layers;
    ToolTipControl tips;
};

TEST_F(ToolTipWindowTest, TheTipShowsNearThePointerAfterTheDelayAndGoesWhenItLeaves) {
    tips.OnPointer(50, 30, 100);
    tips.Update(100 + ToolTipControl::kShowDelayTicks - 1);
    EXPECT_FALSE(tips.IsTipShown()) << "not before the delay";
    tips.OnPointer(60, 35, 120);  // moving inside the tool keeps the wait
    // The delay counts from entering the tool at tick 100, not from the move at 120.
    tips.Update(100 + ToolTipControl::kShowDelayTicks);
    ASSERT_TRUE(tips.IsTipShown());
    ASSERT_TRUE(TipVisible());
    // The tip is placed at the latest pointer position plus fixed offsets.
    EXPECT_EQ(TipLayer()->position,
              (Point{60 + ToolTipWindow::kOffsetX, 35 + ToolTipWindow::kOffsetY}));
    const ImageSurface& picture = tips.Window()->Picture();
    // Pixel 0,0 is the frame colour.
    EXPECT_EQ(picture.GetPixel(0, 0) | 0xFF000000, ToolTipWindow::kFrame);
    const TipPixels pixels = CountTipPixels(picture);
    EXPECT_GT(pixels.background, 100u);
    EXPECT_GT(pixels.ink, 20u) << "the text is drawn";
    EXPECT_EQ(tips.Window()->Lines(), std::vector<std::string>{"Save the game"});

    tips.OnPointer(150, 30, 200);  // between the tools
    EXPECT_FALSE(tips.IsTipShown());
    EXPECT_FALSE(TipVisible());
    tips.Update(400);
    EXPECT_FALSE(tips.IsTipShown()) << "no tool, no tip";

    // Back on the tool: the wait starts again; a press hides the tip until another tool.
    tips.OnPointer(50, 30, 500);
    // Re-entering the tool starts a new wait from tick 500.
    tips.Update(500 + ToolTipControl::kShowDelayTicks);
    EXPECT_TRUE(tips.IsTipShown());
    // Once hidden, the tip stays hidden past the delay while the pointer stays on the same tool.
    tips.HideTip();
    tips.Update(900);
    EXPECT_FALSE(tips.IsTipShown());
}

TEST_F(ToolTipWindowTest, ALongTipWrapsAndStaysInsideTheScreen) {
    // Each word is narrower than the tip's maximum width, both together are wider.
    const std::string text = std::string(60, 'w') + " " + std::string(60, 'm') + " end";
    ASSERT_TRUE(tips.SetTool(2, text, &kOther));
    // A tool in the bottom-right corner of the 1024 by 640 screen, used to test how the tip is
    // kept on screen.
    const Rect corner{900, 560, 1024, 640};
    ASSERT_TRUE(tips.SetTool(3, "Corner", &corner));
    tips.OnPointer(250, 30, 0);
    tips.Update(ToolTipControl::kShowDelayTicks);
    ASSERT_TRUE(tips.IsTipShown());
    const std::vector<std::string>& lines = tips.Window()->Lines();
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    // Rejoining the lines with single spaces must give back the text, so wrapping drops no word
    // and adds none.
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, text) << "every word kept, in order";
    const ImageSurface& wide = tips.Window()->Picture();
    EXPECT_LE(wide.GetWidth(), ToolTipControl::kMaxTipWidth + 2 * ToolTipWindow::kPadding + 4);
    // The height is the line count times the line pitch plus padding above and below.
    EXPECT_EQ(wide.GetHeight(), static_cast<i32>(lines.size()) * ToolTipWindow::kLinePitch +
                                    2 * ToolTipWindow::kPadding);

    tips.OnPointer(1010, 630, 100);
    tips.Update(100 + ToolTipControl::kShowDelayTicks);
    ASSERT_TRUE(TipVisible());
    const ImageSurface& small = tips.Window()->Picture();
    const Point at = TipLayer()->position;
    EXPECT_LE(at.x + small.GetWidth(), ToolTipWindow::kScreenWidth);
    // At the bottom edge the tip ends at or above the pointer's y of 630.
    EXPECT_LE(at.y + small.GetHeight(), 630) << "above the pointer at the bottom edge";
}

TEST_F(ToolTipWindowTest, DestroyTakesTheToolsAndTheTipAway) {
    tips.OnPointer(50, 30, 0);
    tips.Update(ToolTipControl::kShowDelayTicks);
    ASSERT_TRUE(TipVisible());
    // Deleting the tool under a shown tip hides the tip too.
    EXPECT_TRUE(tips.DeleteTool(1));
    EXPECT_FALSE(tips.IsTipShown()) << "the tip of a deleted tool goes with it";
    tips.Destroy();
    EXPECT_FALSE(tips.IsCreated());
    EXPECT_EQ(tips.Count(), 0u);
    // Destroy removes the tip's layer from the manager as well as all the tools.
    EXPECT_EQ(TipLayer(), nullptr);
}

}  // namespace
}  // namespace vosk
