// The demo story's walk along the quay (line 220): the quay, wider than the screen, scrolls
// under the view, and Mira and Osk, standing on it, come along whole: each shows at the place the
// scroll took them to, Osk all of him although he stood half off the screen before it. On the
// ferry before it (line 212) they are not on the stage behind the quay sliding past.
#include <gtest/gtest.h>

#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

// The page's ".hscroll 376 20" over its stands "mira.png 600 osk.png 960".
constexpr int kScroll = 376;
constexpr int kMiraX = 600, kOskX = 960;
// A figure's head and neck in its picture, clear of the other figure and the message window;
// the eyes and the mouth inside it blink and talk, and are left out.
constexpr Rect kHead{100, 0, 300, 270};
constexpr Rect kEyes{164, 172, 236, 196};
constexpr Rect kMouth{184, 206, 216, 230};
// A stand's pixel is blended into the stage's surface and that surface onto the frame.
constexpr int kBlendSteps = 4;

bool Inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The share of the head's opaque pixels that the shot shows where the figure, centred on
// `centre`, stands on the screen's foot.
double HeadShown(const ImageSurface& shot, const ImageSurface& figure, int centre) {
    const int left = centre - figure.GetWidth() / 2, top = 640 - figure.GetHeight();
    long same = 0, compared = 0;
    for (int y = kHead.top; y < kHead.bottom; ++y)
        for (int x = kHead.left; x < kHead.right; ++x) {
            const u32 p = figure.GetPixel(x, y);
            if (p >> 24 != 0xFF || Inside(kEyes, x, y) || Inside(kMouth, x, y)) continue;
            ++compared;
            same += test::SameColour(shot.GetPixel(left + x, top + y), p, kBlendSteps);
        }
    return compared > 10000 ? static_cast<double>(same) / static_cast<double>(compared) : 0;
}

// Mira's and Osk's stand pictures as the demo's archives hold them.
void LoadTheStands(const GameFolder& game, ImageSurface* mira, ImageSurface* osk) {
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "mira.png", mira));
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "osk.png", osk));
}

TEST(StandsDemoTest, TheStandsSlidePastWholeWithTheQuay) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string shot = game / "walk.png";
    // The scroll takes about two seconds; the shot comes well after its end.
    const std::string script = test::DemoToTheQuay(180, 0) + "readto 220\nwait 400\nshot " + shot +
                               "\nanswer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "stands");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface walk, mira, osk;
    ASSERT_TRUE(LoadPng(&walk, shot));
    LoadTheStands(game, &mira, &osk);
    EXPECT_GT(HeadShown(walk, mira, kMiraX - kScroll), 0.98) << "Mira";
    EXPECT_GT(HeadShown(walk, osk, kOskX - kScroll), 0.98) << "Osk";
}

// On the ferry (line 212) the quay slides past in an effect's layer over the whole stage: no one
// stands on the stage behind it, where the gaps between its buildings would show them.
TEST(StandsDemoTest, NoStandShowsBehindTheQuaySeenFromTheFerry) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string shot = game / "ferry.png";
    const RunResult run = RunProgram(
        game, test::DemoToTheQuay(180, 0) + "readto 212\nshot " + shot + "\nanswer yes\nkey alt+f4\n",
        "ferry view");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ImageSurface view, mira, osk;
    ASSERT_TRUE(LoadPng(&view, shot));
    LoadTheStands(game, &mira, &osk);
    // Where the quay's stage of the story puts them: "mira.png 330 osk.png 720".
    EXPECT_LT(HeadShown(view, mira, 330), 0.02) << "Mira";
    EXPECT_LT(HeadShown(view, osk, 720), 0.02) << "Osk";
}

}  // namespace
}  // namespace vosk
