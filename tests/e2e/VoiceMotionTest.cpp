// What the demo's voices move on screen, under the sound drivers that need no device: Mira's
// mouth opens and closes while her first line is heard, her talking portrait's does while it
// speaks, and on the breath page puffs of breath rise from her mouth while she speaks. The voice
// level they follow comes from the samples the mixer takes, so the thrown-away (dummy) and the
// written (disk) output move them alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunOptions;
using test::RunProgram;
using test::RunResult;
using test::ShotPath;

constexpr int kShots = 16;
// Mira stands with her foot centre at x 330 on the screen's foot; her picture's mouth part
// covers (184, 206) to (216, 230) and her eyes (164, 172) to (236, 196).
constexpr int kMiraX = 330;
constexpr Rect kMouth{184, 206, 216, 230};
constexpr Rect kEyes{164, 172, 236, 196};

// A part of a picture standing on the screen's foot, centred on `centreX`.
Rect OnScreen(const ImageSurface& picture, const Rect& part, int centreX = kMiraX) {
    const int left = centreX - picture.GetWidth() / 2;
    const int top = 640 - picture.GetHeight();
    return {left + part.left, top + part.top, left + part.right, top + part.bottom};
}

std::string Region(const ImageSurface& shot, const Rect& area) {
    std::string bytes;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const u32 p = shot.GetPixel(x, y);
            bytes.append(reinterpret_cast<const char*>(&p), sizeof p);
        }
    return bytes;
}

int Brightness(u32 p) {
    return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
}

std::string Shots(const GameFolder& game, const std::string& name) {
    return test::ShotSeries(game, name, kShots, 4);
}

class VoiceMotionTest : public ::testing::TestWithParam<bool> {
  protected:
    // The dummy driver, or the disk driver writing into the game folder.
    RunResult Run(const GameFolder& game, const std::string& script, const std::string& tag) {
        RunOptions options;
        options.safetyLimit = std::chrono::seconds(150);
        if (GetParam()) options.soundFile = game / "sound.raw";
        return RunProgram(game, script, tag, options);
    }
    std::vector<ImageSurface> LoadShots(const GameFolder& game, const std::string& name) {
        std::vector<ImageSurface> shots(kShots);
        for (int i = 0; i < kShots; ++i)
            EXPECT_TRUE(LoadPng(&shots[i], ShotPath(game, name, i))) << i;
        return shots;
    }
};

TEST_P(VoiceMotionTest, MouthMovesWhileTheVoiceIsHeard) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // New game: the first line, then Mira's spoken second line.
    std::string script =
        "timeout 60\nwaitscene SceneMainMenu\nclick 900 114\n"
        "waitscene SceneGame\nwait 200\nclick 500 300\nwait 20\nclick 500 300\n";
    script += Shots(game, "mouth") + "answer yes\nkey alt+f4\n";
    const RunResult run = Run(game, script, "lips");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface mira;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "mira.png", &mira));
    const Rect mouth = OnScreen(mira, kMouth);
    std::set<std::string> looks;
    for (const ImageSurface& shot : LoadShots(game, "mouth")) looks.insert(Region(shot, mouth));
    EXPECT_GE(looks.size(), 2u) << "the mouth takes more than one shape while she speaks";
}

// The talking picture's page: Mira's portrait, drawn like her stage picture and standing centred
// on the screen's foot, speaks its line by itself.
TEST_P(VoiceMotionTest, ThePortraitsMouthMovesWhileItsVoiceIsHeard) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // Past the effects' pages to the train window's line, then on to the portrait's.
    std::string script = test::DemoToTheQuay(150, 0) + "readto 215\n" + Shots(game, "portrait");
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = Run(game, script, "portrait");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface portrait;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "miratalk.png", &portrait));
    const Rect mouth = OnScreen(portrait, kMouth, 512);
    std::set<std::string> looks;
    for (const ImageSurface& shot : LoadShots(game, "portrait")) looks.insert(Region(shot, mouth));
    EXPECT_GE(looks.size(), 2u) << "the mouth takes more than one shape while she speaks";
}

TEST_P(VoiceMotionTest, BreathPuffsRiseWhileSheSpeaks) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // The quay's pages and the effects' first nine: the breath comes in on Osk's quiet page;
    // once it is in, the next page is Mira's spoken line.
    std::string script =
        test::DemoToTheQuay(120, 11 + 9) + "wait 300\n" + test::kDemoPage + Shots(game, "breath");
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = Run(game, script, "breath");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface mira;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "mira.png", &mira));
    const Rect mouth = OnScreen(mira, kMouth);
    const Rect eyes = OnScreen(mira, kEyes);
    // Around the mouth, outside the parts that animate by themselves: only puffs change it.
    const Rect around{mouth.left - 140, mouth.top - 120, mouth.right + 140, mouth.bottom + 60};
    const std::vector<ImageSurface> shots = LoadShots(game, "breath");
    const auto inside = [](const Rect& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    // Pixels that some shot shows clearly brighter than another (above the message window).
    size_t brightened = 0;
    for (int y = std::max(0, around.top); y < std::min(around.bottom, 412); ++y)
        for (int x = std::max(0, around.left); x < std::min(around.right, 1024); ++x) {
            if (inside(mouth, x, y) || inside(eyes, x, y)) continue;
            int darkest = 3 * 255, brightest = 0;
            for (const ImageSurface& shot : shots) {
                darkest = std::min(darkest, Brightness(shot.GetPixel(x, y)));
                brightest = std::max(brightest, Brightness(shot.GetPixel(x, y)));
            }
            brightened += brightest > darkest + 30;
        }
    EXPECT_GT(brightened, 500u) << "a white puff shows round her mouth";
}

INSTANTIATE_TEST_SUITE_P(SoundDrivers, VoiceMotionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Disk") : std::string("Dummy");
                         });

}  // namespace
}  // namespace vosk
