// The demo game as a player meets it: from the title through New game to the story's end and
// back to the title, with Ctrl held, once for each of the three choices; and the same story with
// one of its archives cut short, which must not crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::LoadDemoPicture;
using test::RunProgram;
using test::RunResult;

// The title's New game and Exit buttons.
constexpr const char* kNewGame = "click 900 114\n";
constexpr const char* kExit = "click 900 255\n";
// The three choice bars (400 x 40) are centred on x 512; Osk stands at 720, right of them.
constexpr int kBarRight = 712;
constexpr int kOskX = 720;
constexpr int kAboveMessageWindow = 400;

struct Choice {
    const char* name;
    int barCentreY;
    int clicksToTheEnd;
};

// Skipping with Ctrl is a setting, off in a new game folder (the title turns it on once every
// scene memory has been seen): the run starts with it on.
void AllowCtrlSkip(const GameFolder& game) {
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / "save/sysparams.txt") << "cls\t1\r\n";
}
void PrintTo(const Choice& choice, std::ostream* out) {
    *out << choice.name;
}

constexpr Choice kChoices[] = {{"Lighthouse", 185, 20}, {"Market", 225, 20}, {"Stay", 265, 60}};

// New game; the lines before the choice take their clicks as the story tests give them (the
// bell's counted lines pause for their timer), with Ctrl held from the first line on, which
// skips once the settings allow it. After the choice, clicks on an empty spot of the scene end
// the tour's transitions and the movie until the title comes back; the Stay branch is the long
// one. Exit ends the run.
std::string WholeStory(const Choice& choice, const std::string& choiceShot) {
    const std::string page = "wait 20\nclick 500 300\nwait 20\nclick 500 300\n";
    std::string script = "timeout 58\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
    script += "waitscene SceneGame\nwait 200\nhold ctrl\n";
    for (int i = 0; i < 5; ++i) {
        script += page;
        if (i == 2) script += "wait 150\n";
    }
    script += "wait 60\n";
    if (!choiceShot.empty()) script += "shot " + choiceShot + "\n";
    script += "click 512 " + std::to_string(choice.barCentreY) + "\nwait 200\n";
    for (int i = 0; i < choice.clicksToTheEnd; ++i) script += "wait 7\nclick 500 300\n";
    script += "waitscene SceneMainMenu\nrelease ctrl\nwait 30\n" + std::string(kExit);
    return script;
}

bool Near(u32 a, u32 b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d > 3 || d < -3) return false;
    }
    return true;
}

// Osk's opaque pixels right of the choice bars and above the message window, as the builder
// drew them, against the shot.
size_t OskPixelsMissing(const ImageSurface& shot, const ImageSurface& osk) {
    const int left = kOskX - osk.GetWidth() / 2;
    const int top = 640 - osk.GetHeight();
    size_t missing = 0;
    for (int y = std::max(top, 0); y < kAboveMessageWindow; ++y) {
        for (int x = std::max(left, kBarRight + 1); x < std::min(left + osk.GetWidth(), 1024);
             ++x) {
            const u32 want = osk.GetPixel(x - left, y - top);
            if (want >> 24 == 0xFF && !Near(shot.GetPixel(x, y), want)) ++missing;
        }
    }
    return missing;
}

class WholeStoryTest : public ::testing::TestWithParam<Choice> {};

TEST_P(WholeStoryTest, SkipsFromTheTitleToTheEndAndExitsWithItsSettingsWritten) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    AllowCtrlSkip(game);
    const std::string choiceShot = game / "choice.png";
    const RunResult run = RunProgram(game, WholeStory(GetParam(), choiceShot), GetParam().name);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string settings = game.ReadText("save/sysparams.txt");
    EXPECT_NE(settings.find("cls\t1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("animation\t"), std::string::npos) << "every setting written";
    EXPECT_TRUE(game.Exists("save/system.dat"));

    ImageSurface shot;
    ImageSurface osk;
    ASSERT_TRUE(LoadPng(&shot, choiceShot));
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveSt, "osk.png", &osk));
    EXPECT_EQ(OskPixelsMissing(shot, osk), 0u) << "Osk stands beside the choice";
}

// The software render mode ("-dd") draws the same scene: the region checked above matches the
// default mode's shot pixel for pixel (within the rounding of a blend).
TEST(WholeStorySoftwareTest, SoftwareRenderModeShowsTheSameRegion) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    AllowCtrlSkip(game);
    const Choice& market = kChoices[1];
    const RunResult software =
        RunProgram(game, WholeStory(market, game / "software.png"), "software", "-dd");
    EXPECT_EQ(software.exitCode, 0) << software.errors;
    const RunResult normal = RunProgram(game, WholeStory(market, game / "default.png"), "default");
    EXPECT_EQ(normal.exitCode, 0) << normal.errors;

    ImageSurface a;
    ImageSurface b;
    ImageSurface osk;
    ASSERT_TRUE(LoadPng(&a, game / "software.png"));
    ASSERT_TRUE(LoadPng(&b, game / "default.png"));
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveSt, "osk.png", &osk));
    EXPECT_EQ(OskPixelsMissing(a, osk), 0u);
    const int left = kOskX - osk.GetWidth() / 2;
    size_t differing = 0;
    for (int y = std::max(640 - osk.GetHeight(), 0); y < kAboveMessageWindow; ++y)
        for (int x = kBarRight + 1; x < std::min(left + osk.GetWidth(), 1024); ++x)
            if (!Near(a.GetPixel(x, y), b.GetPixel(x, y))) ++differing;
    EXPECT_EQ(differing, 0u) << "the region differs between the render modes";
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, WholeStoryTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// The backgrounds' archive cut to half its length: the story plays on without the pictures the
// archive can no longer give, naming each on standard error, and ends in order.
TEST(WholeStoryDamagedTest, AHalfBackgroundArchiveDoesNotCrashTheStory) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::filesystem::path bg = game / "bg.paz";
    std::filesystem::resize_file(bg, std::filesystem::file_size(bg) / 2);
    AllowCtrlSkip(game);
    const RunResult run = RunProgram(game, WholeStory(kChoices[2], ""), "halfbg");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("cannot be loaded"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace vosk
