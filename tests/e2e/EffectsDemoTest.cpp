// The demo story's screen effects: staying on the quay leads through a page per effect; over
// the stage, above the message window, each shown effect changes the frame as time goes on.
#include <gtest/gtest.h>

#include <string>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

constexpr int kAboveMessageWindow = 420;

using test::kDemoPage;

size_t DifferingAboveMessageWindow(const ImageSurface& a, const ImageSurface& b) {
    size_t differing = 0;
    for (int y = 0; y < kAboveMessageWindow; ++y)
        for (int x = 0; x < 1024; ++x) differing += a.GetPixel(x, y) != b.GetPixel(x, y);
    return differing;
}

// The quay's ten pages and one more: then the effects' pages begin.
std::string ToTheEffects() {
    return test::DemoToTheQuay(80, 11);
}

TEST(EffectsDemoTest, EachShownEffectChangesTheFrameOverTime) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const auto shots = [&](const std::string& name) {
        return "wait 100\nshot " + (game / (name + "1.png")) + "\nwait 20\nshot " +
               (game / (name + "2.png")) + "\n";
    };
    std::string script = ToTheEffects() + shots("snow");
    for (int i = 0; i < 5; ++i) script += kDemoPage;  // to the rain
    script += shots("rain");
    script += kDemoPage;  // to the squall
    script += shots("squall");
    for (int i = 0; i < 5; ++i) script += kDemoPage;  // to the cut-in's page
    // The banner slides in a step each 4 ticks and holds for 400: with the clock held from the
    // page's turn on and moved 4 ticks a pass, 20 passes see it in and holding, however long a
    // busy machine takes over them.
    script += "waitclick\nclock hold\nclick 500 300\n";
    for (int i = 0; i < 20; ++i) script += "ticks 4\n";
    script += "shot " + (game / "cutin1.png") + "\nclock run\n";
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "effects");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const std::string name : {"snow", "rain", "squall"}) {
        ImageSurface first, second;
        ASSERT_TRUE(LoadPng(&first, game / (name + "1.png"))) << name;
        ASSERT_TRUE(LoadPng(&second, game / (name + "2.png"))) << name;
        EXPECT_GT(DifferingAboveMessageWindow(first, second), 500u) << name << " moves";
    }
    // The cut-in holds still in the middle of the screen, its banner's gold edge at its top.
    ImageSurface cutin;
    ASSERT_TRUE(LoadPng(&cutin, game / "cutin1.png"));
    EXPECT_EQ(cutin.GetPixel(10, 240) & 0xFFFFFF, 0xF0C850u);
    EXPECT_EQ(cutin.GetPixel(600, 240) & 0xFFFFFF, 0xF0C850u);
}

}  // namespace
}  // namespace vosk
