// Stage changes through the full-screen transition: the engine captures the screen before and
// after the change, holds the script while the transition draws on its layer, and lands on the
// new stage when it ends, when a click ends it, or at once when screen effects are off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

std::vector<u8> SolidPng(u32 argb) {
    return picturetest::EncodeRgbaPng(kW, kH, [=](u32, u32) { return argb; });
}

// A horizontal ramp: the rule value grows from the left edge to the right.
std::vector<u8> RampPng() {
    return picturetest::EncodeRgbaPng(kW, kH, [](u32 x, u32) {
        const u32 v = x * 255 / (kW - 1);
        return 0xFF000000u | v << 16 | v << 8 | v;
    });
}

class EngineTransitionTest : public test::EngineStageFixture {
  protected:
    EngineTransitionTest() {
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("red.png", SolidPng(0xFFC00000u));
        backgrounds.reader.Put("blue.png", SolidPng(0xFF0000C0u));
        system.reader.Put("ramp.png", RampPng());
        adjustEnvironment = [this](EngineEnvironment& env) {
            BindTransitions(env, &screen);
            env.effects.loadPicture = [](ImageSurface* s, const std::string& name, bool alpha) {
                return LoadPictureFromArchive(s, kArchiveSys, name, alpha);
            };
            env.log = [this](const std::string& line) { log.push_back(line); };
        };
    }
    // The engine goes first: it still reaches the dirty list and the pictures below.
    ~EngineTransitionTest() override { engine.reset(); }
    // Frames until the engine waits for the transition.
    void RunIntoTheTransition() {
        ASSERT_TRUE(RunUntil(kStateTransition, 50));
        ASSERT_TRUE(engine->GetTransitionScreen().IsShown());
    }
    // Frames, `ticks` apart, until the transition is over.
    void RunOutOfTheTransition(int ticks) {
        for (int i = 0; i < 500 && engine->GetState() == kStateTransition; ++i) {
            ASSERT_TRUE(engine->Update());
            Tick(ticks);
        }
        ASSERT_NE(engine->GetState(), kStateTransition);
    }
    // Clicks through the message until the next stage change waits for its transition.
    void ClickIntoTheTransition() {
        for (int i = 0; i < 50 && engine->GetState() != kStateTransition; ++i) {
            // A click while statements run would be left for the transition.
            if (engine->GetState() != kStateRun) Click();
            ASSERT_TRUE(engine->Update());
            Tick();
        }
        ASSERT_EQ(engine->GetState(), kStateTransition);
        EXPECT_FALSE(engine->IsClickPending());
    }
    // The composed scene (the message window may cover the bottom) is one colour, give or take
    // the one step the stage picture's blend over the background may take off.
    void ExpectScene(u32 argb) {
        Compose();
        for (i32 y = 0; y < 440; y += 37)
            for (i32 x = 0; x < kW; x += 61)
                ASSERT_TRUE(Near(screen.GetPixel(x, y), argb))
                    << std::hex << screen.GetPixel(x, y) << " at " << std::dec << x << "," << y;
    }
    static bool Near(u32 a, u32 b) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
            if (d < -1 || d > 1) return false;
        }
        return true;
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot system{kArchiveSys};
    LayerDoubleBuffer doubleBuffer{layers};
    std::vector<std::string> log;
};

constexpr const char* kRedThenBlue =
    ".stage red.png * 0 0\n.message 1 * * Red.\n.stage blue.png * 0 0\n.message 2 * * Blue.\n";

// A cross fade's colour byte at `amount`.
u32 Mix(u32 from, u32 to, i32 amount) {
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const i32 f = static_cast<i32>(from >> shift & 0xFF),
                  t = static_cast<i32>(to >> shift & 0xFF);
        out |= static_cast<u32>(f + ((t - f) * amount >> 8)) << shift;
    }
    return out;
}

TEST_F(EngineTransitionTest, ACrossFadeRunsBetweenTheTwoStagesAndEndsOnTheNewOne) {
    archive.Add("test.sc", std::string(".transition 0 * 50\n") + kRedThenBlue);
    Start("test.sc");
    RunIntoTheTransition();  // black to red
    RunOutOfTheTransition(5);
    ExpectScene(0xFFC00000u);
    ClickIntoTheTransition();  // red to blue
    EXPECT_TRUE(Near(from.GetPixel(300, 200), 0xFFC00000u));
    EXPECT_TRUE(Near(to.GetPixel(300, 200), 0xFF0000C0u));
    EXPECT_NE(engine->GetNextStage(), nullptr) << "committed when the transition ends";

    // About half way (26 ticks more at speed 50) the picture mixes both stages.
    Tick(26);
    ASSERT_TRUE(engine->Update());
    ASSERT_EQ(engine->GetState(), kStateTransition);
    Compose();
    const u32 middle = screen.GetPixel(300, 200);
    EXPECT_NE(middle, 0xFFC00000u);
    EXPECT_NE(middle, 0xFF0000C0u);
    const u32 progress = engine->GetTransition().GetProgress();
    EXPECT_GT(progress, 100u);
    EXPECT_LT(progress, 156u);
    EXPECT_EQ(middle,
              Mix(from.GetPixel(300, 200), to.GetPixel(300, 200), static_cast<i32>(progress)));

    RunOutOfTheTransition(5);
    EXPECT_FALSE(engine->GetTransitionScreen().IsShown());
    EXPECT_EQ(engine->GetNextStage(), nullptr);
    ExpectScene(0xFF0000C0u);
}

// The device the Direct3D presentation keeps its pictures on, there before any picture is made.
struct DevicePictures {
    devicetest::ScopedDeviceSurfaces devices;
};

class EngineDeviceTransitionTest : private DevicePictures, public EngineTransitionTest {
  protected:
    EngineDeviceTransitionTest() { layers.SetPresentMode(kPresentDevice, &devices.device); }
    ~EngineDeviceTransitionTest() override {
        engine.reset();
        layers.SetPresentMode(kPresentSoftware, nullptr);
    }
    u64 Draws() const { return devices.device.Stats().draws; }
};

// In Direct3D mode the cross fade's steps are mixed on the device, to the software's picture
// give or take the device's rounding.
TEST_F(EngineDeviceTransitionTest, ACrossFadeIsMixedOnTheDevice) {
    ASSERT_TRUE(screen.UsesTextures());
    archive.Add("test.sc", std::string(".transition 0 * 50\n") + kRedThenBlue);
    Start("test.sc");
    RunIntoTheTransition();
    RunOutOfTheTransition(5);
    ClickIntoTheTransition();
    Tick(26);
    const u64 before = Draws();
    ASSERT_TRUE(engine->Update());
    ASSERT_EQ(engine->GetState(), kStateTransition);
    EXPECT_GT(Draws(), before) << "the step is drawn on the device";
    const u32 progress = engine->GetTransition().GetProgress();
    ASSERT_GT(progress, 100u);
    ASSERT_LT(progress, 156u);
    const u32 expected =
        Mix(from.GetPixel(300, 200), to.GetPixel(300, 200), static_cast<i32>(progress));
    // The device weighs by progress / 255 and rounds, the software rows by progress / 256.
    const auto within = [](u32 a, u32 b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 3)
                return false;
        return true;
    };
    Compose();
    for (const Point at : {Point{0, 0}, Point{300, 200}, Point{1023, 0}, Point{700, 400}})
        EXPECT_TRUE(within(screen.GetPixel(at.x, at.y), expected))
            << std::hex << screen.GetPixel(at.x, at.y) << " for " << expected;
    RunOutOfTheTransition(5);
    ExpectScene(0xFF0000C0u);
}

TEST_F(EngineTransitionTest, AClickFinishesTheTransitionAtOnce) {
    archive.Add("test.sc", std::string(".transition 5 * 10\n") + kRedThenBlue);
    Start("test.sc");
    RunIntoTheTransition();
    Click();
    ASSERT_TRUE(engine->Update());
    EXPECT_NE(engine->GetState(), kStateTransition);
    ClickIntoTheTransition();
    Tick(20);
    ASSERT_TRUE(engine->Update());
    engine->FinishTransition();  // as the menu commands do before they act
    EXPECT_FALSE(engine->GetTransitionScreen().IsShown());
    EXPECT_EQ(engine->GetNextStage(), nullptr);
    ExpectScene(0xFF0000C0u);
}

TEST_F(EngineTransitionTest, WithoutScreenEffectsTheStageChangesAtOnce) {
    parameters.SetScreenEffect(false);
    archive.Add("test.sc", std::string(".transition 0 * 50\n") + kRedThenBlue);
    Start("test.sc");
    for (int i = 0; i < 6; ++i) {
        if (engine->GetState() != kStateRun) Click();
        ASSERT_TRUE(engine->Update());
        EXPECT_NE(engine->GetState(), kStateTransition);
        Tick();
    }
    ExpectScene(0xFF0000C0u);
}

TEST_F(EngineTransitionTest, TheRulePictureIsLoadedInvertedAndAMissingOneCuts) {
    archive.Add("test.sc", std::string(".transition 18 ramp.png 50\n") + kRedThenBlue);
    Start("test.sc");
    RunIntoTheTransition();
    const ImageSurface& rule = engine->GetTransition().Rule();
    ASSERT_TRUE(rule.IsReady());
    EXPECT_EQ(rule.GetPixel(0, 0) & 0xFF, 255u);
    EXPECT_EQ(rule.GetPixel(kW - 1, 0) & 0xFF, 0u);
    RunOutOfTheTransition(5);
    ClickIntoTheTransition();
    // Light parts of the rule picture (its right side) change first.
    Tick(20);
    ASSERT_TRUE(engine->Update());
    Compose();
    EXPECT_EQ(screen.GetPixel(kW - 10, 100), to.GetPixel(kW - 10, 100));
    EXPECT_EQ(screen.GetPixel(10, 100), from.GetPixel(10, 100));
    RunOutOfTheTransition(5);
    ExpectScene(0xFF0000C0u);

    engine->SetTransitionRecord(18, "nothing.png", 50);
    EXPECT_FALSE(engine->GetTransition().Rule().IsReady());
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) {
                               return line.find("nothing.png") != std::string::npos;
                           }),
              log.end());
}

TEST_F(EngineTransitionTest, ALoadedGameBringsItsTransitionAndRulePictureBack) {
    archive.Add("test.sc", ".transition 18 ramp.png 70\n.message 1 * * One.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    const std::string path = settingsFolder.path() + "/t.sav";
    ASSERT_TRUE(engine->SaveGame(path, "tag", "", -1)) << engine->GetSaveError();
    engine->SetTransitionRecord(0, "", 50);
    ASSERT_FALSE(engine->GetTransition().Rule().IsReady());

    ASSERT_TRUE(engine->RestoreFromSave(path, "tag")) << engine->GetSaveError();
    EXPECT_EQ(engine->GetContext()->trMethod, 18);
    EXPECT_EQ(engine->GetContext()->trRuleFilename, "ramp.png");
    EXPECT_EQ(engine->GetContext()->trParam, 70);
    EXPECT_TRUE(engine->GetTransition().Rule().IsReady());
}

}  // namespace
}  // namespace vosk
