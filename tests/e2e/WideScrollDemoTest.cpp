// The demo story's wide scrolls and talking picture, after the effects' other pages: the
// landscape runs past the train window with its near poles faster than its far hills, the
// express runs faster still, Mira's portrait stands at the foot of the screen, and the view
// pans on behind the carriage window's frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

// New game to the choice, then read on to the train window's line (213).
std::string ToTheWideScrolls() {
    return test::DemoToTheQuay(150, 0) + "readto 213\n";
}

// How far the pixels of row y that `mark` picks moved left between two shots: the shift (below
// the near poles' spacing) under which the most of them line up and the fewest go unmatched.
// Pixels that `inFront` picks in either shot are left out: a near pole passing in front of a
// far tower hides a different part of it in each shot. -1 when no shift lines any up.
template <class Mark, class InFront>
int Moved(const ImageSurface& a, const ImageSurface& b, int y, Mark mark, InFront inFront) {
    const auto picks = [y](const ImageSurface& shot, auto pick) {
        std::vector<bool> picked(static_cast<size_t>(shot.GetWidth()));
        for (int x = 0; x < shot.GetWidth(); ++x) {
            const u32 p = shot.GetPixel(x, y);
            picked[static_cast<size_t>(x)] =
                pick(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
        }
        return picked;
    };
    const std::vector<bool> before = picks(a, mark), after = picks(b, mark);
    const std::vector<bool> hiddenBefore = picks(a, inFront), hiddenAfter = picks(b, inFront);
    constexpr size_t kMostShift = 200;
    int best = -1;
    long bestScore = 0;
    for (size_t shift = 0; shift < kMostShift && shift < before.size(); ++shift) {
        long score = 0;
        for (size_t x = shift; x < before.size(); ++x) {
            if (hiddenBefore[x] || hiddenAfter[x - shift]) continue;
            if (before[x] && after[x - shift])
                ++score;
            else if (before[x] != after[x - shift])
                --score;
        }
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(shift);
        }
    }
    return best;
}

// The near poles are brown wood (red above blue), the far towers slate (blue above red).
bool Wood(int r, int g, int b) {
    return r < 70 && g < 50 && b < 45 && r > b;
}
bool Slate(int r, int g, int b) {
    return r < 70 && g < 70 && b < 80 && b > r;
}
bool Nothing(int, int, int) {
    return false;
}

TEST(WideScrollDemoTest, ScrollsShowParallaxAndThePortraitStands) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // The two shots of a scroll are taken exactly 10 ticks of the game clock apart: the clock is
    // held for them, so a slow machine cannot let the poles run further than their spacing.
    // Every step is the effects' draw interval ("effectDrawInterval", 10 ticks): a shorter one
    // may end before the scroll draws again. Two steps come first: a scroll's first frame
    // counts a single tick, whatever the clock did.
    const auto shots = [&](const std::string& name) {
        return "wait 60\nticks 100\nclock hold\nwait 10\nticks 10\nticks 10\nshot " +
               (game / (name + "1.png")) + "\nticks 10\nshot " + (game / (name + "2.png")) +
               "\nclock run\n";
    };
    std::string script =
        ToTheWideScrolls() + shots("train") + "readto 214\n" + shots("express") + "readto 215\n";
    script += "wait 60\nticks 100\nshot " + (game / "portrait.png") + "\n";
    // One click once the portrait's line stands whole: a click on the next page would end its
    // pan. Its shots are taken while its line types, some game ticks apart.
    script += "wait 100\nclick 500 300\nwait 60\nshot " + (game / "window1.png") +
              "\nticks 30\nshot " + (game / "window2.png") + "\n";
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "widescroll");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const std::string name : {"train", "express"}) {
        ImageSurface first, second;
        ASSERT_TRUE(LoadPng(&first, game / (name + "1.png"))) << name;
        ASSERT_TRUE(LoadPng(&second, game / (name + "2.png"))) << name;
        // The poles cross the sky at row 250; the towers stand on the hills at row 420.
        const int near = Moved(first, second, 250, Wood, Nothing);
        const int far = Moved(first, second, 420, Slate, Wood);
        EXPECT_GT(near, far) << name << ": the near picture moves faster";
        EXPECT_GT(far, 0) << name << ": the far picture moves too";
    }
    // The portrait stands centred on the screen's foot: her coat below her face, her hair above.
    ImageSurface portrait;
    ASSERT_TRUE(LoadPng(&portrait, game / "portrait.png"));
    const auto near = [&](int x, int y, int r, int g, int b) {
        const u32 p = portrait.GetPixel(x, y);
        return std::abs(int(p >> 16 & 0xFF) - r) <= 2 && std::abs(int(p >> 8 & 0xFF) - g) <= 2 &&
               std::abs(int(p & 0xFF) - b) <= 2;
    };
    EXPECT_TRUE(near(512, 380, 120, 60, 90)) << std::hex << portrait.GetPixel(512, 380);
    EXPECT_TRUE(near(512, 100, 70, 40, 30)) << std::hex << portrait.GetPixel(512, 100);

    // The window's wooden frame stands still round the edges while the landscape pans inside.
    ImageSurface first, second;
    ASSERT_TRUE(LoadPng(&first, game / "window1.png"));
    ASSERT_TRUE(LoadPng(&second, game / "window2.png"));
    for (const ImageSurface* shot : {&first, &second}) {
        const u32 p = shot->GetPixel(10, 300);
        EXPECT_NEAR(int(p >> 16 & 0xFF), 92, 2) << std::hex << p;
        EXPECT_NEAR(int(p >> 8 & 0xFF), 56, 2) << std::hex << p;
        EXPECT_NEAR(int(p & 0xFF), 34, 2) << std::hex << p;
    }
    int moved = 0;
    for (int y = 60; y < 420; y += 4)
        for (int x = 40; x < 984; x += 4)
            if (first.GetPixel(x, y) != second.GetPixel(x, y)) ++moved;
    EXPECT_GT(moved, 200) << "the view pans";
}

}  // namespace
}  // namespace vosk
