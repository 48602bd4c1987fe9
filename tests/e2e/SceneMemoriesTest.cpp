// The demo's scene memories as a player earns them: each branch of the story's choice unlocks
// one, the story's end the fourth; with all four the extras menu's SCENES entry opens the
// scene-memory menu with every scene, the title turns Ctrl skipping on, and replaying the
// extras' opening leaves the story's automatic save as the story wrote it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::DifferingIn;
using test::GameFolder;
using test::kDemoPage;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;

constexpr const char* kNewGame = "click 900 114\n";
constexpr const char* kMemories = "click 900 200\n";
constexpr const char* kExit = "click 900 255\n";
constexpr const char* kReturn = "click 896 595\n";  // the extras' and the scene menu's
constexpr const char* kAutoSave = "save/vosk0000.sav";
// The extras menu's SCENES entry, and the scene-memory menu's four character boxes.
constexpr Rect kScenesEntry{640, 322, 1024, 400};
constexpr Rect kCharacterBoxes[] = {
    {576, 160, 704, 240}, {800, 160, 928, 240}, {576, 336, 704, 416}, {800, 336, 928, 416}};

// New game and the lines to the choice (the bell's counted lines pause for their timer), then
// the choice bar centred on `barY`.
std::string ToTheChoice(int barY) {
    std::string script = std::string(kNewGame) + "waitscene SceneGame\nwait 200\n";
    for (int i = 0; i < 5; ++i) {
        script += kDemoPage;
        if (i == 2) script += "wait 150\n";
    }
    return script + "wait 60\nclick 512 " + std::to_string(barY) + "\nwait 200\n";
}

// Clicks on an empty spot read every line, end the transitions and the movie, until the title
// is back (clicks left over fall on the title where it has no button).
std::string ToTheEnd() {
    std::string script;
    for (int i = 0; i < 45; ++i) script += "wait 7\nclick 500 300\n";
    return script + "waitscene SceneMainMenu\nwait 30\n";
}

// The three branches as a player meets them, without Ctrl skipping (it is not earned yet):
// stay on the quay for a few pages and go back to the title, then the lighthouse and the
// market to the story's end.
std::string EveryBranch() {
    std::string script = "timeout 200\nwaitscene SceneMainMenu\n" + ToTheChoice(265);
    script += std::string(kDemoPage) + kDemoPage;
    script += "answer yes\nkey ctrl+shift+alt+m\nwaitscene SceneMainMenu\nwait 30\n";
    script += ToTheChoice(185) + ToTheEnd();
    script += ToTheChoice(225) + ToTheEnd();
    return script + kExit;
}

// The extras: SCENES, the third character's replay and back, Return; then the opening, whose
// second choice leads back to the extras menu, and the title.
std::string ScenesAndTheOpening(const GameFolder& game) {
    const auto shot = [&](const char* name) { return "shot " + (game / name) + "\n"; };
    std::string script = "timeout 120\nwaitscene SceneMainMenu\n" + std::string(kMemories);
    script += "waitscene SceneMemories\nmove 300 300\nwait 5\n" + shot("extras.png");
    script += "click 800 360\nwaitscene SceneReminiscences\nwait 5\n" + shot("scenes.png");
    script += "click 640 376\nwaitscene SceneGame\nwait 200\n" + shot("replay.png");
    script += std::string(kDemoPage) + kDemoPage + "waitscene SceneReminiscences\n";
    script += std::string(kReturn) + "waitscene SceneMemories\n";
    script += "click 800 200\nwaitscene SceneGame\nwait 200\n" + std::string(kDemoPage);
    // Two choice bars centred above the message window: the second ("Extras") at 245.
    script += "wait 60\nclick 512 245\nwaitscene SceneMemories\n";
    return script + kReturn + "waitscene SceneMainMenu\n" + kExit;
}

std::unique_ptr<ImageSurface> Shot(const GameFolder& game, const char* name) {
    auto shot = std::make_unique<ImageSurface>();
    EXPECT_TRUE(LoadPng(shot.get(), game / name)) << name;
    return shot;
}

bool AllDark(const ImageSurface& shot, const Rect& area) {
    for (i32 y = area.top; y < area.bottom; ++y)
        for (i32 x = area.left; x < area.right; ++x)
            if ((shot.GetPixel(x, y) & 0xFFFFFF) != 0x202020) return false;
    return true;
}

TEST(SceneMemoriesTest, EveryBranchPlayedEarnsTheScenesAndCtrlSkipAndTheOpeningKeepsTheSave) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    RunOptions options;
    options.safetyLimit = std::chrono::seconds(240);
    const RunResult story = RunProgram(game, EveryBranch(), "branches", options);
    ASSERT_EQ(story.exitCode, 0) << story.errors;
    ASSERT_TRUE(game.Exists(kAutoSave)) << "the story saved automatically";
    const std::string storySave = game.ReadText(kAutoSave);
    // A fresh game folder has no settings: the title after the last branch turned it on.
    EXPECT_NE(game.ReadText("save/sysparams.txt").find("cls\t1\r\n"), std::string::npos)
        << "Ctrl skipping earned by playing every branch";

    options.safetyLimit = std::chrono::seconds(150);
    const RunResult extras = RunProgram(game, ScenesAndTheOpening(game), "extras", options);
    ASSERT_EQ(extras.exitCode, 0) << extras.errors;
    EXPECT_NE(game.ReadText("save/sysparams.txt").find("cls\t1\r\n"), std::string::npos)
        << "and kept on";
    EXPECT_TRUE(game.ReadText(kAutoSave) == storySave)
        << "replaying the opening left the story's automatic save alone";

    ImageSurface menu;
    ASSERT_TRUE(game.LoadArchivePicture(kArchiveSys, "memories.png", &menu));
    EXPECT_EQ(DifferingIn(*Shot(game, "extras.png"), menu, kScenesEntry), 0u)
        << "SCENES is shown as open, not greyed";
    const std::unique_ptr<ImageSurface> scenes = Shot(game, "scenes.png");
    for (const Rect& box : kCharacterBoxes)
        EXPECT_FALSE(AllDark(*scenes, box)) << "every scene unlocked: " << box.left << "," << box.top;
    ImageSurface market;
    ASSERT_TRUE(game.LoadArchivePicture(kArchiveBg2, "ev004.png", &market));
    EXPECT_EQ(DifferingIn(*Shot(game, "replay.png"), market, {0, 0, 100, 300}), 0u)
        << "the market's replay plays";
}

}  // namespace
}  // namespace vosk
