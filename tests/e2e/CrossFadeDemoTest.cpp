// The demo story's cross fades, between the effects' other pages and the transition tour: the
// harbour dissolves from dawn to dusk and back over the whole screen, then inside the stage
// picture behind the railing and Mira and Osk, who stay as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::HeldShotSeries;
using test::kSceneBottom;
using test::LoadDemoPicture;
using test::RunProgram;
using test::RunResult;
using test::ShotPath;

// A fade takes a step each 4 ticks, drawn when its frame comes: with the clock held and moved on
// 4 ticks a shot, every shot shows the next step. The layer's fade turns after 8 steps and a
// ninth that swaps the pictures, so 18 shots see a whole round there and back.
constexpr int kStepTicks = 4;
constexpr int kLayerShots = 18;
constexpr int kShots = 12;
// Channels whose two pictures differ less than this say little about where a fade stands.
constexpr int kLeastGap = 24;

int Channel(u32 pixel, int shift) {
    return static_cast<int>(pixel >> shift & 0xFF);
}

// Where a shot stands between the two pictures, over the scene: 0 is the first, 1 the second,
// the mean over every channel whose pictures differ enough.
double FadePosition(const ImageSurface& shot, const ImageSurface& from, const ImageSurface& to) {
    double sum = 0;
    long count = 0;
    for (int y = 0; y < kSceneBottom; y += 2)
        for (int x = 0; x < 1024; x += 2)
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = Channel(from.GetPixel(x, y), shift);
                const int b = Channel(to.GetPixel(x, y), shift);
                if (std::abs(b - a) < kLeastGap) continue;
                sum += static_cast<double>(Channel(shot.GetPixel(x, y), shift) - a) / (b - a);
                ++count;
            }
    return count ? sum / static_cast<double>(count) : -1;
}

// The last frame of a fade before its pair turns shows 224 of 256 of the way: each channel lies
// within an eighth of the gap (and a step of the layer's blend) from the second picture.
bool AtTheEndOfTheFade(const ImageSurface& shot, const ImageSurface& to, const ImageSurface& from) {
    for (int y = 0; y < kSceneBottom; ++y)
        for (int x = 0; x < 1024; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = Channel(from.GetPixel(x, y), shift);
                const int b = Channel(to.GetPixel(x, y), shift);
                const int s = Channel(shot.GetPixel(x, y), shift);
                if (std::abs(s - b) > std::abs(b - a) / 8 + 2) return false;
            }
    return true;
}

TEST(CrossFadeDemoTest, HarbourDissolvesBetweenDawnAndDuskAndTheRailingStays) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // Read on from the quay to the harbour's line (216), then to the railing's (217).
    std::string script = test::DemoToTheQuay(120, 0) + "readto 216\nwait 60\n";
    script += HeldShotSeries(game, "layer", kLayerShots, kStepTicks) + "readto 217\nwait 60\n" +
              HeldShotSeries(game, "stage", kShots, kStepTicks);
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "crossfade");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface dawn, dusk;
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveBg, "fadedawn.png", &dawn));
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveBg, "fadedusk.png", &dusk));
    const auto load = [&](const std::string& name, int i, ImageSurface* shot) {
        return LoadPng(shot, ShotPath(game, name, i));
    };

    // Over the effect layer: shots a few frames apart catch the fade on its way and at its end.
    bool middle = false, end = false;
    std::string positions;
    for (int i = 0; i < kLayerShots; ++i) {
        ImageSurface shot;
        ASSERT_TRUE(load("layer", i, &shot)) << i;
        const double at = FadePosition(shot, dawn, dusk);
        positions += std::to_string(at) + " ";
        middle = middle || (at > 0.2 && at < 0.8);
        end = end || AtTheEndOfTheFade(shot, dusk, dawn);
    }
    EXPECT_TRUE(middle) << "a frame between dawn and dusk: " << positions;
    EXPECT_TRUE(end) << "a frame at the end of the fade: " << positions;

    // Inside the stage picture: the sky changes, the railing's posts in front do not.
    ImageSurface first;
    ASSERT_TRUE(load("stage", 0, &first));
    // Mira's fringe: her picture's (134, 104) to (266, 138), drawn centred on x 330 at the foot.
    const Rect fringe{270, 146, 390, 176};
    EXPECT_TRUE(test::SameColour(first.GetPixel(330, 160), 0xFF46281Eu))
        << std::hex << first.GetPixel(330, 160) << ": Mira stands in front";
    size_t skyChanged = 0, postsChanged = 0, miraChanged = 0;
    for (int i = 1; i < kShots; ++i) {
        ImageSurface shot;
        ASSERT_TRUE(load("stage", i, &shot)) << i;
        skyChanged = std::max(skyChanged, test::DifferingIn(first, shot, Rect{0, 0, 1024, 300}));
        postsChanged += test::DifferingIn(first, shot, Rect{10, 592, 16, 624});
        miraChanged += test::DifferingIn(first, shot, fringe);
    }
    EXPECT_GT(skyChanged, 100000u) << "the stage picture fades";
    EXPECT_EQ(postsChanged, 0u) << "the railing stays in front";
    EXPECT_EQ(miraChanged, 0u) << "Mira stays in front of the fading picture";
}

}  // namespace
}  // namespace vosk
