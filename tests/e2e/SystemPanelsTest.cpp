// The system panels in the running demo game: a save made from the save panel with a comment,
// then, from the title, the load panel bringing that page back; a comment widened as it is kept
// and the question before a save is overwritten.
#include <gtest/gtest.h>

#include <string>

#include "core/StringTable.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"
#include "ui/SaveSlots.h"

namespace vosk {
namespace {

using test::DifferingInMessageArea;
using test::GameFolder;
using test::RunProgram;
using test::RunResult;

// Slot 3 of a page: the fourth slot down the left column.
constexpr const char* kSlot3 = "300 410";
using test::kDemoPage;

TEST(SystemPanelsTest, SaveInSlot3WithACommentThenLoadItFromTheTitle) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const auto shot = [&](const char* name) { return "shot " + (game / name) + "\n"; };
    std::string script = "timeout 90\nwaitscene SceneMainMenu\nclick 900 114\n";
    script += "waitscene SceneGame\nwait 200\n";
    for (int i = 0; i < 2; ++i) script += kDemoPage;
    script += "wait 200\n" + shot("saved.png");
    // The save panel (Alt+S) opens on page 1: slot 3 chosen, Enter saves it with a comment.
    script += "key alt+s\nwait 100\n" + shot("panel.png");
    script += std::string("click ") + kSlot3 + "\ncomment At the quay\nkey return\n";
    script += "waitfile " + (game / "save/vosk0013.sav") + "\nwait 30\n";
    script += kDemoPage;
    script += "wait 200\n" + shot("later.png");
    // Back to the title, Load, page 1 (the newest save's), slot 3, Enter.
    script += "answer yes\nkey ctrl+shift+alt+m\nwaitscene SceneMainMenu\nwait 30\n";
    script += "click 900 142\nwaitscene SceneLoadGame\nwait 100\n" + shot("load.png");
    script += std::string("click ") + kSlot3 + "\nkey return\n";
    script += "waitscene SceneGame\nwait 300\n" + shot("loaded.png");
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "panels");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ASSERT_TRUE(game.Exists("save/vosk0013.sav"));
    EXPECT_TRUE(game.Exists("save/vosk0013.png")) << "the thumbnail beside the save";
    const SaveSlotInfo slot = ProbeSaveSlot(game / "save/vosk0013.sav");
    EXPECT_TRUE(slot.used);
    EXPECT_EQ(slot.comment, "At the quay");

    ImageSurface saved, panel, later, load, loaded;
    ASSERT_TRUE(LoadPng(&saved, game / "saved.png"));
    ASSERT_TRUE(LoadPng(&panel, game / "panel.png"));
    ASSERT_TRUE(LoadPng(&later, game / "later.png"));
    ASSERT_TRUE(LoadPng(&load, game / "load.png"));
    ASSERT_TRUE(LoadPng(&loaded, game / "loaded.png"));
    EXPECT_GT(DifferingInMessageArea(saved, panel), 5000u) << "the save panel covers the game";
    EXPECT_GT(DifferingInMessageArea(saved, later), 500u) << "the story went on";
    EXPECT_GT(DifferingInMessageArea(saved, load), 5000u) << "the load panel is shown";
    // The message region only: the stage's eyes blink on their own clock.
    EXPECT_LT(DifferingInMessageArea(saved, loaded), 100u) << "the saved page is back";
}

// A comment of 26 typed bytes, 20 of them "\", is kept whole with each "\" widened to two bytes;
// saving over that slot asks the string table's question under the window's title, and No keeps
// the save.
TEST(SystemPanelsTest, AWidenedCommentIsKeptWholeAndOverwritingAsksInTheGamesWords) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string typed = "abcdef" + std::string(20, '\\');
    std::string script = "timeout 90\nwaitscene SceneMainMenu\nclick 900 114\n";
    script += "waitscene SceneGame\nwaitclick\n";
    script += std::string("key alt+s\nwait 100\nclick ") + kSlot3 + "\ncomment " + typed;
    script += "\nkey return\nwaitfile " + (game / "save/vosk0013.sav") + "\nwait 30\n";
    script += std::string("key alt+s\nwait 100\nclick ") + kSlot3 + "\ncomment later words\n";
    script += "answer no\nkey return\nwait 30\nkey escape\nwait 100\n";
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "overwrite");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    const std::string question =
        LoadStringText(kStrTitle) + ": " + LoadStringText(kStrConfirmOverwrite) + "\n";
    const size_t asked = run.errors.find(question);
    EXPECT_NE(asked, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(question, asked + 1), std::string::npos) << "asked once";
    std::string widened = "abcdef";
    for (int i = 0; i < 20; ++i) widened += "\x81\x8F";
    EXPECT_EQ(game.SaveComment("save/vosk0013.sav"), widened)
        << "No kept the first save, its comment whole";
}

// The load panel's page indicator keeps its ten marks inside its area: End goes to the last
// page, whose mark (right of page 8's) is lit and not erased by the button bar beside it.
TEST(SystemPanelsTest, TheLastPagesMarkShowsInTheLoadPanelsIndicator) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    std::string script = "timeout 40\nwaitscene SceneMainMenu\nclick 900 142\n";
    script += "waitscene SceneLoadGame\nwait 100\nkey end\nwait 60\n";
    script += "shot " + (game / "page9.png") + "\nkey escape\nwaitscene SceneMainMenu\n";
    script += "click 900 255\n";
    const RunResult run = RunProgram(game, script, "indicator");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface shot;
    ASSERT_TRUE(LoadPng(&shot, game / "page9.png"));
    const auto lit = [&](i32 x) {
        const u32 p = shot.GetPixel(x, 600);
        return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 160 && (p & 0xFF) < 130;
    };
    // Against the panel's dark blue (red 28), an unlit mark is a greyer blue (red 66).
    const auto shown = [&](i32 x) { return (shot.GetPixel(x, 600) >> 16 & 0xFF) > 50; };
    // The marks of pages 1 to 9 on an 8-pixel pitch behind page 0's, from x 380 + 43.
    EXPECT_TRUE(lit(380 + 43 + 8 * 8 + 3)) << "page 9's mark, lit";
    EXPECT_TRUE(shown(380 + 43 + 7 * 8 + 3)) << "page 8's, shown";
    EXPECT_FALSE(lit(380 + 43 + 7 * 8 + 3)) << "but not lit";
    EXPECT_FALSE(lit(380 + 20)) << "page 0's";
}

}  // namespace
}  // namespace vosk
