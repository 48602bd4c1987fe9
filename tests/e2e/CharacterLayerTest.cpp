// The demo game's character layers on the composed screen: after New game the two small
// figures have come in from the sides and stand where the story sent them, drawn over the
// stage as their pictures are; on the way to the lighthouse Pim, kept, stays through the stage
// change that takes Tove away, and walks on before the line goes on.
#include <gtest/gtest.h>

#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;

// Opaque pixels of the picture's rows [fromRow, toRow) placed with its bottom centre at script
// (x, feet) that the shot does not show (each channel within 3).
size_t PicturePixelsMissing(const ImageSurface& shot, const ImageSurface& picture, int x, int feet,
                            int fromRow, int toRow) {
    const int left = x - picture.GetWidth() / 2;
    const int top = 640 - feet - picture.GetHeight();
    size_t missing = 0;
    for (int y = fromRow; y < toRow; ++y) {
        for (int px = 0; px < picture.GetWidth(); ++px) {
            const u32 want = picture.GetPixel(px, y);
            const int sx = left + px, sy = top + y;
            if (want >> 24 != 0xFF || sx < 0 || sx >= 1024 || sy < 0 || sy >= 640) continue;
            const u32 got = shot.GetPixel(sx, sy);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((got >> shift) & 0xFF) -
                              static_cast<int>((want >> shift) & 0xFF);
                if (d > 3 || d < -3) {
                    ++missing;
                    break;
                }
            }
        }
    }
    return missing;
}

TEST(DemoCharactersTest, FiguresStandInTheirRegions) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string shot = game / "figures.png";
    const std::string script =
        "timeout 50\nwaitscene SceneMainMenu\nclick 900 114\n"
        "waitscene SceneGame\nwait 200\nshot " +
        shot + "\nanswer yes\nkey alt+f4\n";
    const test::RunResult run = test::RunProgram(game, script, "figures");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface screen, pim, tove;
    ASSERT_TRUE(LoadPng(&screen, shot));
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "pim.png", &pim));
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "tove0001.png", &tove));
    // Pim has faded in completely at x 70; Tove's face above her talking mouth at x 960.
    constexpr int kFeet = 212, kAboveMouth = 80;
    EXPECT_EQ(PicturePixelsMissing(screen, pim, 70, kFeet, 0, pim.GetHeight()), 0u);
    EXPECT_EQ(PicturePixelsMissing(screen, tove, 960, kFeet, 0, kAboveMouth), 0u);
    // Where the figures stood before they came in, the stage shows.
    EXPECT_GT(PicturePixelsMissing(screen, pim, 300, kFeet, 0, pim.GetHeight()), 1000u);
}

TEST(DemoCharactersTest, KeptFigureStaysThroughTheStageChangeAndWalksOn) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string shot = game / "lighthouse.png";
    const std::string script = test::DemoToTheChoice(60) + "wait 60\nclick 512 " +
                               std::to_string(test::kLighthouseBarY) + "\nwait 250\nshot " + shot +
                               "\nanswer yes\nkey alt+f4\n";
    const test::RunResult run = test::RunProgram(game, script, "lighthouse");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface screen, pim, tove;
    ASSERT_TRUE(LoadPng(&screen, shot));
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "pim.png", &pim));
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "tove0001.png", &tove));
    constexpr int kFeet = 212;
    EXPECT_EQ(PicturePixelsMissing(screen, pim, 300, kFeet, 0, pim.GetHeight()), 0u)
        << "Pim stands where she walked to";
    EXPECT_GT(PicturePixelsMissing(screen, pim, 70, kFeet, 0, pim.GetHeight()), 1000u)
        << "and no longer where she stood";
    EXPECT_GT(PicturePixelsMissing(screen, tove, 960, kFeet, 0, tove.GetHeight()), 1000u)
        << "Tove was not kept";
}

}  // namespace
}  // namespace vosk
