// The demo's tour of the screen transitions, end to end: staying on the quay leads to it, and a
// shot taken while its first stage change (a slow cross fade) runs differs from the screens
// before and after it, while the shot after a click has ended it shows the new stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::kSceneBottom;
using test::LoadDemoPicture;
using test::RunProgram;
using test::RunResult;

// Whether the colours differ by more than `slack` in some channel.
bool Differ(u32 a, u32 b, int slack) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d > slack || d < -slack) return true;
    }
    return false;
}

// Pixels of the scene above the message window that differ by more than `slack`.
size_t DifferingInScene(const ImageSurface& a, const ImageSurface& b, int slack) {
    size_t differing = 0;
    for (int y = 0; y < kSceneBottom; ++y)
        for (int x = 0; x < 1024; ++x)
            if (Differ(a.GetPixel(x, y), b.GetPixel(x, y), slack)) ++differing;
    return differing;
}

// Read on past the screen effects' pages (effects.sc, widescroll.sc and crossfade.sc) to the
// tour's first line (60), whole on screen.
std::string ToTheTour() {
    return test::DemoToTheQuay(90, 0) + "readto 60\n";
}

// Clicks `kShots` times after the quay's pages, with a shot after each:
// one click shows the tour's first line whole, the next starts the slow cross fade to the dawn
// scene (about four seconds), whose middle the shot after it catches, and the click after that
// ends it. Counting the clicks of typed lines is not exact, so the shots are searched.
constexpr int kShots = 6;
// Half of the cross fade's four seconds.
constexpr int kIntoTheFadeTicks = 200;

TEST(TransitionTourTest, MiddleOfAStageChangeDiffersFromBothEndsAndItsEndIsTheNewStage) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const auto name = [&](int i) { return test::ShotPath(game, "tour", i); };
    std::string script = ToTheTour() + "wait 100\nticks 170\nshot " + name(0) + "\n";
    // The clock is held while the engine takes its frames to the next line or the start of the
    // fade, then moved on by kIntoTheFadeTicks: however slowly the program runs, a shot after
    // the fade began shows it that far in.
    for (int i = 1; i < kShots; ++i)
        script += "clock hold\nclick 500 300\nwait 40\nticks " +
                  std::to_string(kIntoTheFadeTicks) + "\nshot " + name(i) + "\nclock run\n";
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "tour");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    std::vector<ImageSurface> shots(kShots);
    for (int i = 0; i < kShots; ++i) ASSERT_TRUE(LoadPng(&shots[i], name(i))) << i;
    ImageSurface dawn;
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveBg, "tourdawn.png", &dawn));

    // The first shot of the dawn scene; the stage draws its picture with an opaque blend, which
    // may take a step off a channel.
    int after = 1;
    while (after < kShots && DifferingInScene(shots[after], dawn, 2) != 0) ++after;
    ASSERT_LT(after, kShots) << "the tour reaches the dawn scene";
    ASSERT_GE(after, 2);
    const ImageSurface& middle = shots[after - 1];
    const ImageSurface& before = shots[after - 2];
    constexpr size_t kScene = 1024 * kSceneBottom;
    EXPECT_GT(DifferingInScene(before, dawn, 2), kScene / 2) << "the quay came before";
    EXPECT_GT(DifferingInScene(before, middle, 2), kScene / 2) << "the change has begun";
    EXPECT_GT(DifferingInScene(middle, dawn, 2), kScene / 2) << "and has not ended yet";
}

}  // namespace
}  // namespace vosk
