// The demo story's screen shake end to end: the frames taken while it runs show the picture of
// the whole screen taken at its start (stage, characters and message window alike) moved
// sideways by the shake's amplitude, the strip it uncovers black; the frame taken after it shows
// the live screen again. Mira's eyes move with her face.
#include <gtest/gtest.h>

#include <algorithm>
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

// The demo's ".shakeScreen H 6 40" moves the screen 6 pixels left and right.
constexpr int kAmplitude = 6;
constexpr int kShots = 16;
// The shake lasts 40 ticks; 16 shots 2 ticks apart fall within it.
constexpr int kShotTicks = 2;

bool Near(u32 a, u32 b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 2 || d < -2) return false;
    }
    return true;
}

// Whether the columns [from, to) are black on every row.
bool BlackColumns(const ImageSurface& frame, int from, int to) {
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = from; x < to; ++x)
            if ((frame.GetPixel(x, y) & 0xFFFFFFu) != 0) return false;
    return true;
}

// Pixels of `movedLeft` that differ from `movedRight` seen twice the amplitude further right: the
// same picture shown moved both ways matches everywhere, top to bottom.
size_t Differing(const ImageSurface& movedLeft, const ImageSurface& movedRight) {
    size_t differing = 0;
    for (int y = 0; y < movedLeft.GetHeight(); ++y)
        for (int x = 0; x + 2 * kAmplitude < movedLeft.GetWidth(); ++x)
            if (!Near(movedLeft.GetPixel(x, y), movedRight.GetPixel(x + 2 * kAmplitude, y)))
                ++differing;
    return differing;
}

TEST(DemoGameTest, ScreenShakeMovesTheWholeScreenSideways) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const auto shot = [&](const std::string& name) { return "shot " + (game / name) + "\n"; };
    const std::string page = "wait 20\nclick 500 300\nwait 20\nclick 500 300\n";
    std::string script = "timeout 80\nwaitscene SceneMainMenu\nclick 900 114\n";
    script += "waitscene SceneGame\nwait 200\n";
    // Three lines (the bell's counted pause after the third); the shake follows the fourth,
    // whose text stands whole before the click that goes on (a click would end the shake).
    for (int i = 0; i < 3; ++i) {
        script += page;
        if (i == 2) script += "wait 150\n";
    }
    // The game clock is held from the click on, so the shake cannot run its course while the
    // shots are written, however slowly the machine goes: the shots are taken exactly
    // kShotTicks apart, all within the shake.
    script += "wait 60\nticks 100\nclock hold\nclick 500 300\nwait 5\n";
    for (int i = 0; i < kShots; ++i)
        script += shot("shake" + std::to_string(i) + ".png") + "ticks " +
                  std::to_string(kShotTicks) + "\n";
    script += "clock run\nticks 200\n" + shot("rest.png") + "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "shake");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    // Each shot shows the screen moved one way or the other, the strip it leaves black.
    ImageSurface movedLeft, movedRight;
    std::string seen;
    for (int i = 0; i < kShots; ++i) {
        ImageSurface frame;
        ASSERT_TRUE(LoadPng(&frame, game / ("shake" + std::to_string(i) + ".png")));
        const int width = frame.GetWidth();
        const bool left = BlackColumns(frame, width - kAmplitude, width);
        const bool right = BlackColumns(frame, 0, kAmplitude);
        seen += left ? " left" : right ? " right" : " still";
        EXPECT_NE(left, right) << "shot " << i << " shows the screen moved by the amplitude";
        ImageSurface& kept = left ? movedLeft : movedRight;
        if ((left || right) && !kept.IsReady()) {
            ASSERT_TRUE(kept.CopyFrom(&frame));
        }
    }
    ASSERT_TRUE(movedLeft.IsReady() && movedRight.IsReady())
        << "the shake moves the screen both ways:" << seen;
    EXPECT_EQ(Differing(movedLeft, movedRight), 0u)
        << "the whole screen moves as one picture, the message window and the characters too";

    ImageSurface rest;
    ASSERT_TRUE(LoadPng(&rest, game / "rest.png"));
    EXPECT_FALSE(BlackColumns(rest, 0, kAmplitude));
    EXPECT_FALSE(BlackColumns(rest, rest.GetWidth() - kAmplitude, rest.GetWidth()));
}

// Mira stands at 330 on the quay's stage line, her picture's foot on the screen's.
constexpr int kMiraX = 330;
// In her picture: a row through the hair beside her face, the rows of her eyes (open, half
// open or closed alike: each frame is centred on the same two points), and the part of the head
// right of its left edge that holds the eyes and nothing else dark.
constexpr int kHeadRow = 160;
constexpr int kEyesTop = 180, kEyesBottom = 189;
constexpr int kEyesFrom = 30, kEyesTo = 140;
// A figure's pixel is blended into the stage's surface and that surface onto the frame.
constexpr int kBlendSteps = 4;

// Where the head begins on `row`: the first pixel of the hair's colour from `fromX` on, or -1.
int HeadLeft(const ImageSurface& picture, int row, int fromX, u32 hair) {
    for (int x = std::max(fromX, 0); x < picture.GetWidth(); ++x)
        if (test::SameColour(picture.GetPixel(x, row), hair, kBlendSteps)) return x;
    return -1;
}

// The mean x of the eyes' dark pixels right of the head's left edge, or -1 without any.
double EyesCentre(const ImageSurface& picture, int headLeft, int top, u32 dark) {
    long sum = 0, count = 0;
    for (int y = top; y < top + kEyesBottom - kEyesTop; ++y)
        for (int x = headLeft + kEyesFrom; x < headLeft + kEyesTo; ++x)
            if (test::SameColour(picture.GetPixel(x, y), dark, kBlendSteps)) {
                sum += x;
                ++count;
            }
    return count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : -1;
}

TEST(DemoGameTest, MirasEyesShakeWithHerFace) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ImageSurface mira;
    ASSERT_TRUE(test::LoadDemoPicture(game, kArchiveSt, "mira.png", &mira));
    const u32 hair = mira.GetPixel(120, kHeadRow);
    const u32 dark = mira.GetPixel(176, 184);
    const int figureHead = HeadLeft(mira, kHeadRow, 0, hair);
    ASSERT_GT(figureHead, 0);
    const double eyesFromHead = EyesCentre(mira, figureHead, kEyesTop, dark) - figureHead;
    const int left = kMiraX - mira.GetWidth() / 2, top = 640 - mira.GetHeight();
    const int restHead = left + figureHead;

    // The line before the shake, then the click that starts it with the game clock held: the
    // shots are taken exactly kShotTicks apart, all within the shake, however slowly the machine
    // goes.
    std::string script = "timeout 80\nwaitscene SceneMainMenu\nclick 900 114\n";
    script += "waitscene SceneGame\nreadto 3\nclock hold\nclick 500 300\n";
    for (int i = 0; i < kShots; ++i)
        script += "ticks " + std::to_string(kShotTicks) + "\nshot " +
                  test::ShotPath(game, "mira", i) + "\n";
    script += "clock run\nanswer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "mira-shake");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    std::string seen;
    int moved = 0;
    for (int i = 0; i < kShots; ++i) {
        ImageSurface frame;
        ASSERT_TRUE(LoadPng(&frame, test::ShotPath(game, "mira", i)));
        const int head = HeadLeft(frame, top + kHeadRow, restHead - 2 * kAmplitude, hair);
        const double eyes = EyesCentre(frame, head, top + kEyesTop, dark);
        seen += " " + std::to_string(head) + "/" + std::to_string(eyes);
        ASSERT_NE(head, -1) << "shot " << i;
        EXPECT_TRUE(head == restHead || head == restHead - kAmplitude ||
                    head == restHead + kAmplitude)
            << "shot " << i << ": the head's left edge at " << head;
        if (head != restHead) ++moved;
        EXPECT_NEAR(eyes - head, eyesFromHead, 0.5) << "shot " << i << ": the eyes off the face";
    }
    EXPECT_GE(moved, 2) << "the shake moves Mira; head/eyes:" << seen;
}

}  // namespace
}  // namespace vosk
