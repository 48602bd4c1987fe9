// A quick save brings back what the player saw: at five points of the demo story the game is
// quick-saved and left; a second run loads the save from the title. The loaded frame equals the
// saved one (animated parts aside: blinking eyes, the talking figure, the wide scroll's running
// landscape), and saving again at once writes the same variables block. A game loaded from the
// title keeps the time its counter had, and goes back to the title when that time is 9:59:59.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/PngWriter.h"
#include "storystate/ScriptLoad.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::DifferingIn;
using test::DifferingInMessageArea;
using test::GameFolder;
using test::RunProgram;
using test::RunResult;

constexpr const char* kNewGame = "click 900 114\n";
constexpr const char* kLoadFromTitle = "click 900 142\n";
// Slots 0 and 1 of page 0, where the automatic save and the first quick save go.
constexpr const char* kSlot0 = "click 300 100\n";
constexpr const char* kSlot1 = "click 300 200\n";
constexpr const char* kQuit = "answer yes\nkey alt+f4\n";
constexpr Rect kStageArea{0, 0, 1024, 460};
constexpr Rect kGullSky{200, 0, 560, 140};
// The lines of the message text, over the translucent window.
constexpr Rect kTextLines{28, 462, 690, 525};

struct StoryPoint {
    const char* name;
    // The script from the title to the page that is saved.
    std::string (*reach)();
    // Stage pixels that may differ between the two frames: the parts that move by themselves
    // (eyes that blink, gulls in flight).
    size_t movingPixels;
    // Where nothing moves any more once the gulls have landed: the sky they crossed.
    bool skyStill = false;
    // The landscape of a wide scroll runs on under the translucent window: only the letters of
    // the message are compared.
    bool scrolls = false;
};

void PrintTo(const StoryPoint& point, std::ostream* out) {
    *out << point.name;
}

std::string TheQuay() {
    return test::DemoToTheQuay(90, 1);
}
std::string AfterTheChoice() {
    return test::DemoToTheQuay(90, 0);
}
// The lighthouse, one page, then the ferry's stage changes, its walk along the quay and the
// wait for the gulls.
std::string TheFerry() {
    std::string script = test::DemoToTheQuay(90, 0);
    // DemoToTheQuay chose the quay: this path chooses the lighthouse instead.
    script.replace(script.find("click 512 265"), 13, "click 512 185");
    return script + test::kDemoPage + "wait 600\n";
}
std::string TheWideScroll() {
    return test::DemoToTheQuay(120, 11 + 14);
}
// Later on the quay: the gulls have settled on the posts.
std::string GullsLanded() {
    return test::DemoToTheQuay(90, 8) + "wait 300\n";
}

// Pixels of the area that are letters (near white) in one shot and not in the other.
size_t LettersDiffering(const ImageSurface& a, const ImageSurface& b, const Rect& area) {
    const auto letter = [](u32 p) {
        return (p >> 16 & 0xFF) > 220 && (p >> 8 & 0xFF) > 220 && (p & 0xFF) > 220;
    };
    size_t differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (letter(a.GetPixel(x, y)) != letter(b.GetPixel(x, y))) ++differing;
    return differing;
}

// The variables block of a saved game's body.
std::string VariablesBlock(const std::string& path) {
    ScriptLoad load;
    std::string tag;
    if (!load.ReadHeader(path, tag) || !load.ReadBody()) return "(unreadable " + path + ")";
    const std::string& body = load.Body();
    return body.substr(0, body.find("<end variables>"));
}

class SaveFidelityTest : public ::testing::TestWithParam<StoryPoint> {};

TEST_P(SaveFidelityTest, LoadingAQuickSaveShowsTheSavedFrame) {
    const StoryPoint& point = GetParam();
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string shot = "shot " + (game / "saved.png") + "\n";
    std::string first = point.reach() + "wait 200\n" + shot + "key alt+q\n";
    first += "waitfile " + (game / "save/vosk0001.sav") + "\nwait 20\n" + kQuit;
    const RunResult saving = RunProgram(game, first, std::string(point.name) + "-save");
    ASSERT_EQ(saving.exitCode, 0) << saving.errors;
    ASSERT_TRUE(game.Exists("save/vosk0001.sav"));

    std::string second = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kLoadFromTitle);
    second += "waitscene SceneLoadGame\nwait 100\n" + std::string(kSlot1) + "key return\n";
    second += "waitscene SceneGame\nwait 300\nshot " + (game / "loaded.png") + "\nkey alt+q\n";
    second += "waitfile " + (game / "save/vosk0002.sav") + "\nwait 20\n" + kQuit;
    const RunResult loading = RunProgram(game, second, std::string(point.name) + "-load");
    ASSERT_EQ(loading.exitCode, 0) << loading.errors;

    ImageSurface saved, loaded;
    ASSERT_TRUE(LoadPng(&saved, game / "saved.png"));
    ASSERT_TRUE(LoadPng(&loaded, game / "loaded.png"));
    if (point.scrolls) {
        // The letters' soft edges take some of the landscape's colour; another line of text
        // would differ in thousands of pixels.
        EXPECT_LT(LettersDiffering(saved, loaded, kTextLines), 300u) << "the saved page is back";
    } else {
        EXPECT_LT(DifferingInMessageArea(saved, loaded), 100u) << "the saved page is back";
        EXPECT_LE(DifferingIn(saved, loaded, kStageArea), point.movingPixels) << "the stage";
    }
    if (point.skyStill) {
        EXPECT_EQ(DifferingIn(saved, loaded, kGullSky), 0u) << "the gulls have landed";
    }
    EXPECT_EQ(VariablesBlock(game / "save/vosk0001.sav"),
              VariablesBlock(game / "save/vosk0002.sav"))
        << "saving again at once saves the same game";
}

std::string PointName(const ::testing::TestParamInfo<StoryPoint>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(DemoStory, SaveFidelityTest,
                         ::testing::Values(StoryPoint{"Quay", TheQuay, 4000},
                                           StoryPoint{"AfterTheChoice", AfterTheChoice, 4000},
                                           StoryPoint{"WideScroll", TheWideScroll, 0, false, true},
                                           StoryPoint{"FerryAfterAStageChange", TheFerry, 4000},
                                           StoryPoint{"GullsLanded", GullsLanded, 4000, true}),
                         PointName);

// The counter's seconds a saved game holds; -1 when it holds none.
int SavedCounter(const std::string& path) {
    const std::string block = VariablesBlock(path);
    const size_t at = block.find("\nfinderCounter\t");
    return at == std::string::npos ? -1 : std::atoi(block.c_str() + at + 15);
}

// The demo game with the start script and the frame picture "finder.png" the counter shows on.
::testing::AssertionResult CounterGame(GameFolder& game, const std::string& startScript) {
    if (!game.CopyDemoGame())
        return ::testing::AssertionFailure() << "the demo game is built by the \"demo\" target";
    ImageSurface frame(1024, 640, 32);
    frame.Fill(nullptr, 0x204060, 255);
    if (!game.WriteStartScript(startScript) || !SaveSurfacePng(&frame, game / "finder.png") ||
        !game.WritePatch(kArchiveBg, {{"finder.png", game.ReadText("finder.png")}}))
        return ::testing::AssertionFailure() << "the game folder cannot be written";
    return ::testing::AssertionSuccess();
}

// The game is started and loaded while the title's load scene is still the current scene: the
// loaded counter runs on from the saved time, not from the new run's clock.
TEST(SavedCounterTest, AGameLoadedFromTheTitleKeepsItsCounter) {
    GameFolder game;
    ASSERT_TRUE(CounterGame(game,
                            ".panel 10\n.frame finder.png\n.set finderCounter = 1000\n"
                            ".message 1 * * Counter.\n.message 2 * * Two.\n"));
    const std::string quickSave = "readto 1\nkey alt+q\nwaitfile ";
    std::string first = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
    first += "waitscene SceneGame\n";
    first += quickSave + (game / "save/vosk0001.sav") + "\nwait 20\n" + kQuit;
    const RunResult saving = RunProgram(game, first, "counter-save");
    ASSERT_EQ(saving.exitCode, 0) << saving.errors;
    ASSERT_GE(SavedCounter(game / "save/vosk0001.sav"), 1000);

    std::string second = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kLoadFromTitle);
    second += "waitscene SceneLoadGame\nwait 100\n" + std::string(kSlot1) + "key return\n";
    second += "waitscene SceneGame\n" + quickSave + (game / "save/vosk0002.sav") + "\nwait 20\n";
    const RunResult loading = RunProgram(game, second + kQuit, "counter-load");
    ASSERT_EQ(loading.exitCode, 0) << loading.errors;
    EXPECT_GE(SavedCounter(game / "save/vosk0002.sav"), SavedCounter(game / "save/vosk0001.sav"))
        << "the saved time runs on";
}

// A new game whose script sets the counter to 9:59:59 goes back to the title, the automatic save
// before its choice holding that time; loaded from the title, the save goes back to the title
// too. A game that never ends is ended a minute after the load was chosen, and the test fails.
TEST(SavedCounterTest, AGameLoadedAtTheLastSecondGoesBackToTheTitle) {
    GameFolder game;
    ASSERT_TRUE(CounterGame(game,
                            ".stage harbour.png * 0 0\n.panel 10\n.frame finder.png\n"
                            ".message 1 * * Start.\n.set finderCounter = 35999\n"
                            ".select A:a B:b\n.label a\n.message 2 * * A.\n"
                            ".label b\n.message 3 * * B.\n"));
    const std::string autoSave = game / "save/vosk0000.sav";
    std::string first = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
    first += "waitscene SceneGame\nreadto 1\nclick 500 300\nwaitfile " + autoSave + "\n";
    const RunResult playing =
        RunProgram(game, first + "waitscene SceneMainMenu\n" + kQuit, "last-second-play");
    ASSERT_EQ(playing.exitCode, 0) << playing.errors;
    ASSERT_EQ(SavedCounter(autoSave), 35999);

    const std::string chosen = game / "load-chosen";
    std::string second = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kLoadFromTitle);
    second += "waitscene SceneLoadGame\nwait 100\n" + std::string(kSlot0) + "key return\n";
    second += "touch " + chosen + "\nwaitscene SceneMainMenu\n" + kQuit;
    test::ProgramRun loading(game, second, "last-second-load");
    ASSERT_TRUE(loading.WaitForFile(chosen));
    const RunResult loaded = loading.WaitForEnd(std::chrono::minutes(1));
    EXPECT_EQ(loaded.exitCode, 0) << "the loaded game went back to the title\n" << loaded.errors;
}

}  // namespace
}  // namespace vosk
