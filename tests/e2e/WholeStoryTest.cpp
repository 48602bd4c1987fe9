// The demo game as a player meets it: from the title through New game to the story's end and
// back to the title, with Ctrl held, once for each of the three choices (the long one quick-saves,
// reads on, loads, and opens the backlog on the way, with its sound written to a file); and the
// same story with one of its archives cut short, which must not crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::DifferingIn;
using test::DifferingInMessageArea;
using test::GameFolder;
using test::LoadDemoPicture;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::SoundingSamples;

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
    bool savesMidway;
};

// The shots a run takes, in the game folder.
constexpr const char* kChoiceShot = "choice.png";
constexpr const char* kSavedShot = "saved.png";
constexpr const char* kLaterShot = "later.png";
constexpr const char* kLoadedShot = "loaded.png";
constexpr const char* kBacklogShot = "backlog.png";
constexpr const char* kBackShot = "back.png";
constexpr const char* kTitleShot = "title.png";

// Skipping with Ctrl is a setting, off in a new game folder (the title turns it on once every
// scene memory has been seen): the run starts with it on.
void AllowCtrlSkip(const GameFolder& game) {
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / "save/sysparams.txt") << "cls\t1\r\n";
}
void PrintTo(const Choice& choice, std::ostream* out) {
    *out << choice.name;
}

constexpr Choice kChoices[] = {
    {"Lighthouse", 185, 20, false}, {"Market", 225, 20, false}, {"Stay", 265, 60, true}};

// With Ctrl held the story may skip on by itself, so it never rests on a line for a reader to
// wait for: the clicks are spaced instead; the first finishes a line still typing, the second
// goes on.
constexpr const char* kDemoPage = "wait 20\nclick 500 300\nwait 20\nclick 500 300\n";

std::string ShotOf(const GameFolder& game, const char* name) {
    return "shot " + (game / name) + "\n";
}

// On the quay, read by clicks: three pages, a quick save (Alt+Q), two pages on, Alt+L opens the
// load panel on the newest save's page (slot 1 chosen, Enter loads it), the wheel opens the
// backlog and a right click closes it again; then Ctrl is held again.
std::string SaveAndLoadMidway(const GameFolder& game) {
    const auto shot = [&](const char* name) { return ShotOf(game, name); };
    std::string script;
    for (int i = 0; i < 3; ++i) script += kDemoPage;
    script += "wait 200\n" + shot(kSavedShot) + "key alt+q\n";
    script += "waitfile " + (game / "save/vosk0001.sav") + "\nwait 20\n";
    for (int i = 0; i < 2; ++i) script += kDemoPage;
    script += "wait 200\n" + shot(kLaterShot) + "key alt+l\nwait 100\nclick 300 200\n";
    script += "key return\nwait 300\n" + shot(kLoadedShot);
    script += "wheel 1\nwait 60\n" + shot(kBacklogShot);
    script += "rclick 500 300\nwait 100\n" + shot(kBackShot) + "hold ctrl\n";
    return script;
}

// New game; the lines before the choice take their clicks as the story tests give them (the
// bell's counted lines pause for their timer), with Ctrl held from the first line on, which
// skips once the settings allow it. After the choice, clicks on an empty spot of the scene end
// the tour's transitions and the movie until the title comes back; the Stay branch is the long
// one. Exit ends the run.
std::string WholeStory(const Choice& choice, const GameFolder& game) {
    const auto shot = [&](const char* name) { return ShotOf(game, name); };
    std::string script = "timeout 110\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
    script += "waitscene SceneGame\nwait 200\nhold ctrl\n";
    for (int i = 0; i < 5; ++i) {
        script += kDemoPage;
        if (i == 2) script += "wait 150\n";
    }
    script += "wait 60\n" + shot(kChoiceShot);
    if (choice.savesMidway) script += "release ctrl\n";
    script += "click 512 " + std::to_string(choice.barCentreY) + "\nwait 200\n";
    if (choice.savesMidway) script += SaveAndLoadMidway(game);
    for (int i = 0; i < choice.clicksToTheEnd; ++i) script += "wait 7\nclick 500 300\n";
    script += "waitscene SceneMainMenu\nrelease ctrl\nwait 30\n" + shot(kTitleShot);
    return script + kExit;
}

RunOptions LongRun() {
    RunOptions options;
    options.safetyLimit = std::chrono::seconds(120);
    return options;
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

std::unique_ptr<ImageSurface> Shot(const GameFolder& game, const char* name) {
    auto shot = std::make_unique<ImageSurface>();
    EXPECT_TRUE(LoadPng(shot.get(), game / name)) << name;
    return shot;
}

// The title's left part (its buttons and their glow lie right of it) against the builder's
// picture of the title a finished story opens.
size_t TitleLeftPartDiffering(const GameFolder& game, const ImageSurface& shot) {
    ImageSurface title;
    EXPECT_TRUE(LoadDemoPicture(game, kArchiveSys, "topmenu2.png", &title));
    size_t differing = 0;
    for (int y = 0; y < std::min(title.GetHeight(), 640); ++y)
        for (int x = 0; x < std::min(title.GetWidth(), 600); ++x)
            if (!Near(shot.GetPixel(x, y), title.GetPixel(x, y))) ++differing;
    return differing;
}

// The quick save, the load and the backlog on the quay, from the shots of SaveAndLoadMidway.
void ExpectSavedPageComesBack(const GameFolder& game, const ImageSurface& osk) {
    EXPECT_TRUE(game.Exists("save/vosk0001.sav"));
    EXPECT_TRUE(game.Exists("save/vosk0001.png")) << "the thumbnail beside the save";
    const auto saved = Shot(game, kSavedShot);
    const auto later = Shot(game, kLaterShot);
    const auto loaded = Shot(game, kLoadedShot);
    const auto backlog = Shot(game, kBacklogShot);
    const auto back = Shot(game, kBackShot);
    EXPECT_GT(DifferingInMessageArea(*saved, *later), 500u) << "the story went on";
    // The message region only: the stage's eyes blink on their own clock.
    EXPECT_LT(DifferingInMessageArea(*saved, *loaded), 100u) << "the load shows the saved page";
    EXPECT_EQ(OskPixelsMissing(*loaded, osk), 0u) << "and the stage with Osk";
    // The backlog draws the newest entry in its own colour, and keeps that colour for the page
    // it returns to; its scroll bar, at the right edge, comes and goes with it.
    EXPECT_GT(DifferingInMessageArea(*loaded, *backlog), 500u) << "the wheel opens the backlog";
    const Rect scrollBar{1004, 470, 1024, 640};
    EXPECT_GT(DifferingIn(*loaded, *backlog, scrollBar), 50u) << "with its scroll bar";
    EXPECT_LT(DifferingIn(*loaded, *back, scrollBar), 10u) << "a right click closes it";
    EXPECT_EQ(OskPixelsMissing(*back, osk), 0u);
}

class WholeStoryTest : public ::testing::TestWithParam<Choice> {};

TEST_P(WholeStoryTest, SkipsFromTheTitleToTheEndAndExitsWithItsSettingsWritten) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    AllowCtrlSkip(game);
    RunOptions options = LongRun();
    options.soundFile = game / "sound.raw";
    const RunResult run = RunProgram(game, WholeStory(GetParam(), game), GetParam().name, options);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string settings = game.ReadText("save/sysparams.txt");
    EXPECT_NE(settings.find("cls\t1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("animation\t"), std::string::npos) << "every setting written";
    EXPECT_TRUE(game.Exists("save/system.dat"));
    // Music plays from the first line on: well over a second of it reached the sound output.
    EXPECT_GT(SoundingSamples(options.soundFile), 2u * 44100u) << "sound was mixed";

    ImageSurface osk;
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveSt, "osk.png", &osk));
    EXPECT_EQ(OskPixelsMissing(*Shot(game, kChoiceShot), osk), 0u)
        << "Osk stands beside the choice";
    if (GetParam().savesMidway) ExpectSavedPageComesBack(game, osk);
    EXPECT_EQ(TitleLeftPartDiffering(game, *Shot(game, kTitleShot)), 0u)
        << "the end leads to the title of a finished story";
}

// The software render mode ("-dd") draws the same scene: the region checked above matches the
// default mode's shot pixel for pixel (within the rounding of a blend).
TEST(WholeStorySoftwareTest, SoftwareRenderModeShowsTheSameRegion) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    AllowCtrlSkip(game);
    const Choice& market = kChoices[1];
    RunOptions options = LongRun();
    options.argument = "-dd";
    const RunResult software = RunProgram(game, WholeStory(market, game), "software", options);
    EXPECT_EQ(software.exitCode, 0) << software.errors;
    std::filesystem::rename(game / kChoiceShot, game / "software.png");
    const RunResult normal = RunProgram(game, WholeStory(market, game), "default", LongRun());
    EXPECT_EQ(normal.exitCode, 0) << normal.errors;

    ImageSurface a;
    ImageSurface b;
    ImageSurface osk;
    ASSERT_TRUE(LoadPng(&a, game / "software.png"));
    ASSERT_TRUE(LoadPng(&b, game / kChoiceShot));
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
    const RunResult run = RunProgram(game, WholeStory(kChoices[2], game), "halfbg", LongRun());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("cannot be loaded"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace vosk
