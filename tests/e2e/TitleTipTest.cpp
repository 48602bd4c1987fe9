// The title's tips in the running program: resting the pointer on an entry at the right edge
// shows the tip box whole, inside the picture, with the text the tip window draws for it; the
// extras' entries say when they open until the story has been played to its end, and then what
// they lead to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"
#include "ui/SceneMainMenu.h"
#include "ui/ToolTipControl.h"
#include "ui/ToolTipWindow.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

// The shot shows the tip box whole, inside the picture, as the tip window draws it for the text
// and the pointer at (x, y).
void ExpectTheTip(const ImageSurface& shot, const char* text, i32 x, i32 y) {
    CLayerManager layers;
    ToolTipWindow expected(&layers);
    expected.Show(text, x, y, SceneMainMenu::kTipWidth);
    const ImageSurface& tip = expected.Picture();
    const Point at = expected.Layer().position;
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LE(at.x + tip.GetWidth(), shot.GetWidth()) << "the box lies inside the picture";
    ASSERT_LE(at.y + tip.GetHeight(), shot.GetHeight());
    ASSERT_GE(expected.Lines().size(), 1u);
    EXPECT_EQ(expected.Lines().back().back(), '.') << "the text ends on its last line";

    size_t differing = 0;
    for (i32 ty = 0; ty < tip.GetHeight(); ++ty)
        for (i32 tx = 0; tx < tip.GetWidth(); ++tx)
            if (((shot.GetPixel(at.x + tx, at.y + ty) ^ tip.GetPixel(tx, ty)) & 0xFFFFFF) != 0)
                ++differing;
    EXPECT_EQ(differing, 0u) << "the program shows that box, frame and text, at that place";
    // Its frame is whole: the right column and the bottom row are the frame's colour.
    for (i32 ty = 0; ty < tip.GetHeight(); ++ty)
        EXPECT_EQ(shot.GetPixel(at.x + tip.GetWidth() - 1, at.y + ty) | 0xFF000000,
                  ToolTipWindow::kFrame);
}

TEST(TitleTipTest, TheNewGameTipShowsWholeInsideThePicture) {
    GameFolder game;
    game.WriteArchives();
    // Half a second of resting; 80 passes are more.
    const std::string script = "timeout 50\nwaitscene SceneMainMenu\nmove 900 114\nwait 80\nshot " +
                               (game / "tip.png") + "\nclick 900 255\n";
    const RunResult run = RunProgram(game, script, "tip");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ImageSurface shot;
    ASSERT_TRUE(LoadPng(&shot, game / "tip.png"));
    ExpectTheTip(shot, SceneMainMenu::EntryTip(SceneMainMenu::kNewGame), 900, 114);
}

// Once the story has been played to its end, the extras' entries no longer say when they open
// but what they lead to.
TEST(TitleTipTest, AfterTheEndTheExtrasTipsSayWhatTheyLeadTo) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ASSERT_TRUE(test::MarkTheStoryEnded(game));

    struct Entry {
        SceneMainMenu::Choice choice;
        i32 y;
        const char* shot;
    };
    const Entry entries[] = {{SceneMainMenu::kMemories, 200, "extras.png"},
                             {SceneMainMenu::kLumbra, 228, "lumbra.png"}};
    // The clock held, the pointer comes to rest first (a tick is the pass that takes the move)
    // and the tip's delay then goes by on the clock, however slowly the program runs.
    std::string script = "timeout 50\nwaitscene SceneMainMenu\nclock hold\n";
    for (const Entry& e : entries) {
        script += "move 900 " + std::to_string(e.y) + "\nticks 1\nticks " +
                  std::to_string(ToolTipControl::kShowDelayTicks + 10) + "\nshot " +
                  (game / e.shot) + "\n";
    }
    script += "clock run\nclick 900 255\n";
    const RunResult run = RunProgram(game, script, "open tips");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.shot);
        const char* tip = SceneMainMenu::EntryTip(e.choice, true);
        EXPECT_STRNE(tip, SceneMainMenu::EntryTip(e.choice, false));
        EXPECT_EQ(std::string(tip).find("opens"), std::string::npos) << tip;
        ImageSurface shot;
        ASSERT_TRUE(LoadPng(&shot, game / e.shot));
        ExpectTheTip(shot, tip, 900, e.y);
    }
}

}  // namespace
}  // namespace vosk
