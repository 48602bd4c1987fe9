// What the demo's voices move on screen, under the sound drivers that need no device: Mira's
// mouth opens and closes while her first line is heard, her talking portrait's does while it
// speaks, and on the breath page puffs of breath rise from her mouth while she speaks. The voice
// level they follow comes from the samples the mixer takes, so the thrown-away (dummy) and the
// written (disk) output move them alike. A voice lasts about a second, which a busy machine may
// spend on a few passes: the tests wait until the picture round the mouth changes, however long
// that takes, or hold the game clock so that what the voice leaves does not age meanwhile.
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

// Pixels of a part of a picture standing on the screen's foot that the shot shows otherwise.
size_t PartDiffering(const ImageSurface& shot, const ImageSurface& picture, const Rect& part,
                     int centreX) {
    const Rect at = OnScreen(picture, part, centreX);
    size_t differing = 0;
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            differing += !test::SameColour(shot.GetPixel(at.left + x, at.top + y),
                                           picture.GetPixel(part.left + x, part.top + y));
    return differing;
}

int Brightness(u32 p) {
    return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
}

std::string Shot(const GameFolder& game, const std::string& name, int index) {
    return "shot " + ShotPath(game, name, index) + "\n";
}

class VoiceMotionTest : public ::testing::TestWithParam<bool> {
  protected:
    // The dummy driver, or the disk driver writing into the game folder.
    RunResult Run(const GameFolder& game, const std::string& script, const std::string& tag) {
        RunOptions options;
        if (GetParam()) options.soundFile = game / "sound.raw";
        return RunProgram(game, script, tag, options);
    }
    std::vector<ImageSurface> LoadShots(const GameFolder& game, const std::string& name,
                                        int count) {
        std::vector<ImageSurface> shots(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(LoadPng(&shots[i], ShotPath(game, name, i))) << i;
        return shots;
    }
};

TEST_P(VoiceMotionTest, MouthMovesWhileTheVoiceIsHeard) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ImageSurface mira;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "mira.png", &mira));
    const Rect mouth = OnScreen(mira, kMouth);
    // New game: the first line, then Mira's spoken second line.
    std::string script =
        "waitscene SceneMainMenu\nclick 900 114\nwaitscene SceneGame\nwaitclick\n" +
        Shot(game, "mouth", 0) + "click 500 300\n" + test::WaitForChangeIn(mouth) +
        Shot(game, "mouth", 1) + "answer yes\nkey alt+f4\n";
    const RunResult run = Run(game, script, "lips");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    std::set<std::string> looks;
    for (const ImageSurface& shot : LoadShots(game, "mouth", 2)) looks.insert(Region(shot, mouth));
    EXPECT_EQ(looks.size(), 2u) << "the mouth at rest, then moving while she speaks";
}

// The talking picture's page: Mira's portrait, drawn like her stage picture and standing centred
// on the screen's foot, speaks its line by itself.
TEST_P(VoiceMotionTest, ThePortraitsMouthMovesWhileItsVoiceIsHeard) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ImageSurface portrait;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "miratalk.png", &portrait));
    const Rect mouth = OnScreen(portrait, kMouth, 512);
    // Past the effects' pages to the train window's line (214). With the clock held nothing on
    // the screen moves but what the voice moves (the view stops sliding, the eyes blinking): the
    // next page brings the portrait with its voice, then its mouth moves. No shot comes between
    // (a busy machine may spend the whole voice writing one).
    std::string script = test::DemoToTheQuay(150, 0) + "readto 214\nclock hold\nclick 500 300\n";
    script += test::WaitForChangeIn(mouth) + test::WaitForChangeIn(mouth) +
              Shot(game, "portrait", 0) + "clock run\nanswer yes\nkey alt+f4\n";
    const RunResult run = Run(game, script, "portrait");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    // The picture itself holds the closed mouth it rests with.
    const std::vector<ImageSurface> shots = LoadShots(game, "portrait", 1);
    EXPECT_EQ(PartDiffering(shots[0], portrait, kEyes, 512), 0u) << "the portrait stands";
    EXPECT_GT(PartDiffering(shots[0], portrait, kMouth, 512), 20u) << "its mouth moves";
}

TEST_P(VoiceMotionTest, BreathPuffsRiseWhileSheSpeaks) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ImageSurface mira;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "mira.png", &mira));
    const Rect mouth = OnScreen(mira, kMouth);
    const Rect eyes = OnScreen(mira, kEyes);
    // The quay's pages and the effects' first nine: the breath comes in on Osk's quiet page;
    // once it is in, the next page is Mira's spoken line. Her voice is heard in real time, her
    // puffs live on the game clock: held, they do not age, however few passes a busy machine
    // makes while she speaks (a hundred passes outlast her voice), and a step of the clock
    // draws them all.
    std::string script = test::DemoToTheQuay(120, 11 + 9) + "wait 300\nwaitclick\n" +
                         Shot(game, "breath", 0) + "clock hold\nclick 500 300\nwait 100\n" +
                         "ticks 10\n" + Shot(game, "breath", 1) + "clock run\n";
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = Run(game, script, "breath");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    // Around the mouth, outside the parts that animate by themselves: only puffs change it.
    const Rect around{mouth.left - 140, mouth.top - 120, mouth.right + 140, mouth.bottom + 60};
    const std::vector<ImageSurface> shots = LoadShots(game, "breath", 2);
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
