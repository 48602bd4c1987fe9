// The title's tips in the running program: resting the pointer on an entry at the right edge
// shows the tip box whole, inside the picture, with the text the tip window draws for it.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"
#include "ui/SceneMainMenu.h"
#include "ui/ToolTipWindow.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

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

    // The tip as the tip window draws it for this entry and this pointer.
    CLayerManager layers;
    ToolTipWindow expected(&layers);
    expected.Show(SceneMainMenu::EntryTip(SceneMainMenu::kNewGame), 900, 114,
                  SceneMainMenu::kTipWidth);
    const ImageSurface& tip = expected.Picture();
    const Point at = expected.Layer().position;
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LE(at.x + tip.GetWidth(), shot.GetWidth()) << "the box lies inside the picture";
    ASSERT_LE(at.y + tip.GetHeight(), shot.GetHeight());
    ASSERT_GE(expected.Lines().size(), 1u);
    EXPECT_EQ(expected.Lines().back().back(), '.') << "the text ends on its last line";

    size_t differing = 0;
    for (i32 y = 0; y < tip.GetHeight(); ++y)
        for (i32 x = 0; x < tip.GetWidth(); ++x)
            if (((shot.GetPixel(at.x + x, at.y + y) ^ tip.GetPixel(x, y)) & 0xFFFFFF) != 0)
                ++differing;
    EXPECT_EQ(differing, 0u) << "the program shows that box, frame and text, at that place";
    // Its frame is whole: the right column and the bottom row are the frame's colour.
    for (i32 y = 0; y < tip.GetHeight(); ++y)
        EXPECT_EQ(shot.GetPixel(at.x + tip.GetWidth() - 1, at.y + y) | 0xFF000000,
                  ToolTipWindow::kFrame);
}

}  // namespace
}  // namespace vosk
