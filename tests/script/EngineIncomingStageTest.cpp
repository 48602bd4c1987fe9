// The incoming stage keeps moving while a transition shows it: frame after frame (the engine's
// step, then the frame composed as the program composes it), the snow goes on falling and the
// new stage's eyes go on blinking in the part of the screen the wipe has uncovered, on clocks
// the test moves one tick at a time. A saved game taken during the transition brings back the
// snowy stage of its message, and the transition from it moves again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "core/CrtRandom.h"
#include "graphics/ManualGraphicsClock.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureLoader.h"
#include "stage/AnimaterNames.h"
#include "stage/effects/ScreenEffect.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using chartest::Near;
using chartest::Part;
using chartest::SolidPng;

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
constexpr u32 kSea = 0xFF2060A0u;
constexpr u32 kDock = 0xFF806040u;
constexpr u32 kEyeColours[] = {0xFFFFFF00u, 0xFF909090u, 0xFF000080u};  // open, half, shut
constexpr Point kEye{100, 100};
// Rows above the message window.
constexpr i32 kSceneBottom = 440;

// The wipes uncover the incoming stage from the left (17) or from the top (16); the progress
// is the uncovered width or height.
struct WipeCase {
    const char* label;
    i32 kind;
    bool Uncovered(Point at, u32 progress) const {
        const i32 edge = static_cast<i32>(progress) - 2;
        return (kind == 17 ? at.x : at.y) < edge;
    }
};

void PrintTo(const WipeCase& c, std::ostream* out) {
    *out << c.label;
}

class EngineIncomingStageTest : public test::EngineEffectFixture,
                                public ::testing::WithParamInterface<WipeCase> {
  protected:
    EngineIncomingStageTest() {
        SetGraphicsClock(&held);
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sea.png", SolidPng(kW, kH, kSea));
        backgrounds.reader.Put("dock.png", SolidPng(kW, kH, kDock));
        std::vector<paz::DefinitionEntry> eyes;
        for (i32 look = 0; look < 3; ++look)
            eyes.push_back(Part("eye " + EyePartName(look), static_cast<u16>(kEye.x),
                                static_cast<u16>(kEye.y), 20, 10, kEyeColours[look]));
        backgrounds.reader.Put("dock.ani", paz::WriteCharDefinition(eyes));
        for (const char* size : {"S", "M", "L"})
            sys.reader.Put(std::string("snow") + size + ".png", SolidPng(12, 12, 0xFFFFFFFFu));
        // The steady blink: open, half, shut and half again, 30 ticks each.
        system.SetInt("EYE_SEQ_DEFAULT", kSteadyEyeBlinkTable);
        adjustEnvironment = [this](EngineEnvironment& env) {
            LendEffectLayer(env);
            env.effects.random = &random;
            env.effects.loadPicture = [](ImageSurface* s, const std::string& name, bool alpha) {
                return LoadPictureFromArchive(s, kArchiveSys, name, alpha);
            };
            BindTransitions(env, &screen);
        };
    }
    // The engine goes first: it still reaches the dirty list and the pictures below.
    ~EngineIncomingStageTest() override {
        engine.reset();
        SetGraphicsClock(nullptr);
    }
    // One frame as the program runs it, then a tick of every clock.
    void Frame() {
        ASSERT_TRUE(engine->Update());
        layers.ComposeFrame(&screen, true, false, false);
        dirty.Clear();
        Tick();
        held.AdvanceTicks(1);
    }
    void ClickIntoTheTransition() {
        Click();
        for (int i = 0; i < 50 && engine->GetState() != kStateTransition; ++i) Frame();
        ASSERT_EQ(engine->GetState(), kStateTransition);
    }
    // The shown picture differs from `before` somewhere the wipe had uncovered in both.
    bool UncoveredPartChanged(const ImageSurface& before, u32 progress) const {
        for (i32 y = 0; y < kSceneBottom; y += 3)
            for (i32 x = 0; x < kW; x += 3)
                if (GetParam().Uncovered({x, y}, progress) &&
                    screen.GetPixel(x, y) != before.GetPixel(x, y))
                    return true;
        return false;
    }
    // The uncovered part of the shown picture is the incoming stage as it stands now.
    void ExpectUncoveredPartIsTheIncomingStage(u32 progress) const {
        for (i32 y = 0; y < kSceneBottom; y += 7)
            for (i32 x = 0; x < kW; x += 7)
                if (GetParam().Uncovered({x, y}, progress)) {
                    ASSERT_TRUE(Near(screen.GetPixel(x, y), to.GetPixel(x, y)))
                        << std::hex << screen.GetPixel(x, y) << " for " << to.GetPixel(x, y)
                        << " at " << std::dec << x << "," << y;
                }
    }
    static int Look(u32 pixel) {
        for (int look = 0; look < 3; ++look)
            if (Near(pixel, kEyeColours[look])) return look;
        return -1;
    }
    // Runs the transition to its end, photographing it every frame: the snow moves on the
    // uncovered part and, when the incoming stage has eyes, the eye there takes every look.
    void WatchTheTransition(bool eyes) {
        ImageSurface previous{kW, kH, 32};
        int framesChanged = 0, framesCompared = 0;
        bool looks[3] = {};
        u32 before = engine->GetTransition().GetProgress();
        for (int i = 0; i < 2000 && engine->GetState() == kStateTransition; ++i) {
            ASSERT_TRUE(previous.CopyFrom(&screen));
            Frame();
            if (engine->GetState() != kStateTransition) break;
            const u32 progress = engine->GetTransition().GetProgress();
            if (i % 25 == 0) ExpectUncoveredPartIsTheIncomingStage(progress);
            if (GetParam().Uncovered({kW / 2, kSceneBottom - 1}, before)) {
                ++framesCompared;
                if (UncoveredPartChanged(previous, before)) ++framesChanged;
            }
            if (GetParam().Uncovered({kEye.x + 20, kEye.y + 10}, progress)) {
                const int look = Look(screen.GetPixel(kEye.x + 10, kEye.y + 5));
                if (look >= 0) looks[look] = true;
            }
            before = progress;
        }
        ASSERT_NE(engine->GetState(), kStateTransition);
        ASSERT_GT(framesCompared, 50);
        // A flake steps a quarter to one and a quarter pixels a tick, and fades in meanwhile.
        EXPECT_GT(framesChanged, framesCompared / 4) << framesChanged << " of " << framesCompared;
        if (eyes) {
            EXPECT_TRUE(looks[0] && looks[1] && looks[2])
                << "open " << looks[0] << ", half " << looks[1] << ", shut " << looks[2];
        }
    }
    void FramesUntilMessage(const std::string& text) {
        for (int i = 0; i < 3000 && engine->GetMessageText() != text; ++i) Frame();
        ASSERT_EQ(engine->GetMessageText(), text);
        for (int i = 0; i < 3000 && engine->GetState() != kStateClick; ++i) Frame();
        ASSERT_EQ(engine->GetState(), kStateClick);
    }
    // The whole scene is `stage` with snow over it: every pixel is the stage's colour or that
    // colour lightened by a flake, and some flakes show.
    void ExpectSnowOn(u32 stage, i32 top) {
        layers.InvalidateAll();
        layers.ComposeFrame(&screen, true, false, false);
        dirty.Clear();
        int flakes = 0;
        for (i32 y = top; y < kSceneBottom; y += 5)
            for (i32 x = 0; x < kW; x += 5) {
                const u32 pixel = screen.GetPixel(x, y);
                if (Near(pixel, stage)) continue;
                ++flakes;
                for (int shift = 0; shift < 24; shift += 8)
                    ASSERT_GE(pixel >> shift & 0xFF, stage >> shift & 0xFF)
                        << std::hex << pixel << " at " << std::dec << x << "," << y;
            }
        EXPECT_GT(flakes, 0);
    }
    std::string SavePath() const { return folder.path() + "/snow.sav"; }

    ManualGraphicsClock held;
    CrtRandom random{7};
    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot sys{kArchiveSys};
    LayerDoubleBuffer doubleBuffer{layers};
    test::TempDir folder;
};

TEST_P(EngineIncomingStageTest, SnowAndBlinksGoOnDuringTheTransition) {
    archive.Add("test.sc", ".effect Snow\n.stage sea.png * 0 0\n.message 1 * * Sea.\n.transition " +
                               std::to_string(GetParam().kind) +
                               " * 10\n.stage dock.png * 0 0\n.message 2 * * Dock.\n"
                               ".stage sea.png * 0 0\n.message 3 * * Sea again.\n");
    Start("test.sc");
    FramesUntilMessage("Sea.");
    ClickIntoTheTransition();
    WatchTheTransition(true);
    FramesUntilMessage("Dock.");

    // A save during the next transition (the menu ends the transition first) keeps the message
    // shown before it: snow falling on the dock.
    ClickIntoTheTransition();
    for (int i = 0; i < 100; ++i) Frame();
    engine->FinishTransition();
    ASSERT_TRUE(engine->SaveGame(SavePath(), kSaveTag, "snow", -1)) << engine->GetSaveError();
    FramesUntilMessage("Sea again.");
    ASSERT_TRUE(engine->RestoreFromSave(SavePath(), kSaveTag)) << engine->GetSaveError();
    FramesUntilMessage("Dock.");
    for (int i = 0; i < 150; ++i) Frame();  // the snow of the loaded game fades in
    ASSERT_NE(engine->GetEffect(), nullptr);
    EXPECT_EQ(engine->GetEffect()->GetClassName(), "SESnow");
    ExpectSnowOn(kDock, kEye.y + 20);
    // The transition from the loaded stage moves as well.
    ClickIntoTheTransition();
    WatchTheTransition(false);
    FramesUntilMessage("Sea again.");
}

INSTANTIATE_TEST_SUITE_P(Wipes, EngineIncomingStageTest,
                         ::testing::Values(WipeCase{"LeftWipe", 17}, WipeCase{"TopWipe", 16}),
                         [](const ::testing::TestParamInfo<WipeCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vosk
