// Character layers through the engine, as a player meets them: which characters a stage change
// keeps, brings in and clears (on the composed frame, in the transition's picture of the new
// stage and in a saved game), moves that hold the script, the parts a character shows at once,
// and motion pictures that end or follow the animation setting.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/GraphicsClock.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/CCharLayerManager.h"
#include "stage/chars/CMMV.h"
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
using namespace chartest::palette;
// Character pictures are 40 x 60; a script places one by its bottom centre, its feet this high
// above the screen's bottom, which keeps it clear of the message window.
constexpr i32 kFeet = 300;
constexpr i32 kCharTop = kH - kFeet - 60;

class EngineCharLayerTest : public test::EngineStageFixture {
  protected:
    EngineCharLayerTest() {
        SetGraphicsClock(&graphicsClock);
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sea.png", SolidPng(kW, kH, kSea));
        backgrounds.reader.Put("dock.png", SolidPng(kW, kH, kDock));
        chars.reader.Put("mira.png", SolidPng(40, 60, kMira));
        chars.reader.Put("tove.png", SolidPng(40, 60, kTove));
        chars.reader.Put("grey.png", SolidPng(40, 60, kGrey));
    }
    // The engine goes first: it still reaches the dirty list and the pictures below.
    ~EngineCharLayerTest() override {
        engine.reset();
        SetGraphicsClock(nullptr);
    }
    // Stage changes run through a cross fade whose two pictures the test keeps.
    void UseTransitions() {
        adjustEnvironment = [this](EngineEnvironment& env) { BindTransitions(env, &shown); };
    }
    // The colour in the middle of a character picture standing at script x.
    static u32 CharColour(const ImageSurface& frame, i32 x) {
        return frame.GetPixel(x, kCharTop + 30);
    }
    // The message's text begins with `text` (its sub-commands follow).
    void ReachMessage(const std::string& text) {
        ASSERT_TRUE(RunUntil(kStateClick)) << "waiting for " << text;
        ASSERT_EQ(engine->GetMessageText().substr(0, text.size()), text);
    }
    void NextMessage(const std::string& text) {
        Click();
        ASSERT_TRUE(engine->Update());
        Tick();
        ReachMessage(text);
    }
    std::string SavePath() const { return folder.path() + "/chars.sav"; }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
    LayerDoubleBuffer doubleBuffer{layers};
    ImageSurface shown{kW, kH, 32};
    chartest::GameGraphicsClock graphicsClock{clock};
    test::TempDir folder;
};

// ---- a stage change: who stays, who comes in, who leaves ----

struct StageChangeCase {
    const char* label;
    const char* script;  // shows message One, then (after a stage change) message Two
    i32 x;               // where the character in question stands
    u32 atOne, atTwo;    // the colour there with each message
};

void PrintTo(const StageChangeCase& c, std::ostream* out) {
    *out << c.label;
}

class StageChangeTest : public EngineCharLayerTest,
                        public ::testing::WithParamInterface<StageChangeCase> {};

TEST_P(StageChangeTest, TheFrameShowsTheCharactersTheStageKeepsAndBrings) {
    const StageChangeCase& c = GetParam();
    archive.Add("test.sc", c.script);
    Start("test.sc");
    ReachMessage("One.");
    EXPECT_TRUE(Near(CharColour(Compose(), c.x), c.atOne))
        << std::hex << CharColour(screen, c.x) << " with One";
    NextMessage("Two.");
    EXPECT_TRUE(Near(CharColour(Compose(), c.x), c.atTwo))
        << std::hex << CharColour(screen, c.x) << " with Two";
}

INSTANTIATE_TEST_SUITE_P(
    Characters, StageChangeTest,
    ::testing::Values(
        StageChangeCase{"KeptLayerStays",
                        ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                        ".message 1 * * One.\n.char keep 1\n.stage dock.png * 0 0\n"
                        ".message 2 * * Two.\n",
                        300, kMira, kMira},
        StageChangeCase{"UnkeptLayerLeaves",
                        ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                        ".message 1 * * One.\n.stage dock.png * 0 0\n.message 2 * * Two.\n",
                        300, kMira, kDock},
        StageChangeCase{"KeptOnlyOnce",
                        ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                        ".char keep 1\n.stage dock.png * 0 0\n.message 1 * * One.\n"
                        ".stage sea.png * 0 0\n.message 2 * * Two.\n",
                        300, kMira, kSea},
        StageChangeCase{"NegativeIdComesInWithTheStage",
                        ".stage sea.png * 0 0\n.char load -2 tove.png\n.char pos -2 600 300\n"
                        ".message 1 * * One.\n.stage dock.png * 0 0\n.message 2 * * Two.\n",
                        600, kSea, kTove},
        StageChangeCase{"MacroCharacterComesInWithTheStage",
                        "@define tove 100 600 300\n@load tove tove.png\n"
                        "@stage sea.png * 0 0\n.message 1 * * One.\n"
                        "@stage dock.png * 0 0\n.message 2 * * Two.\n",
                        600, kTove, kTove},
        StageChangeCase{"MacroNewPictureReplacesTheOld",
                        "@define mira 100 300 300\n@load mira mira.png\n"
                        "@stage sea.png * 0 0\n.message 1 * * One.\n@load mira grey.png\n"
                        "@stage dock.png * 0 0\n.message 2 * * Two.\n",
                        300, kMira, kGrey}),
    [](const ::testing::TestParamInfo<StageChangeCase>& info) {
        return std::string(info.param.label);
    });

// The transition's picture of the new stage shows the characters the change keeps and brings,
// not the ones it clears; the screen it starts from shows them as they stood.
TEST_F(EngineCharLayerTest, TheTransitionShowsTheIncomingCharacters) {
    UseTransitions();
    archive.Add("test.sc",
                ".transition 0 * 50\n.stage sea.png * 0 0\n"
                ".char load 1 mira.png\n.char pos 1 150 300\n"
                ".char load 2 tove.png\n.char pos 2 450 300\n"
                ".char load -3 grey.png\n.char pos -3 750 300\n"
                ".message 1 * * One.\n.char keep 2\n.stage dock.png * 0 0\n.message 2 * * Two.\n");
    Start("test.sc");
    ReachMessage("One.");
    Click();
    for (int i = 0; i < 50 && engine->GetState() != kStateTransition; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_EQ(engine->GetState(), kStateTransition);
    const struct {
        i32 x;
        u32 before, after;
    } places[] = {{150, kMira, kDock}, {450, kTove, kTove}, {750, kSea, kGrey}};
    for (const auto& p : places) {
        EXPECT_TRUE(Near(CharColour(from, p.x), p.before))
            << std::hex << CharColour(from, p.x) << " leaving, at " << std::dec << p.x;
        EXPECT_TRUE(Near(CharColour(to, p.x), p.after))
            << std::hex << CharColour(to, p.x) << " coming, at " << std::dec << p.x;
    }
    ReachMessage("Two.");
    Compose();
    for (const auto& p : places)
        EXPECT_TRUE(Near(CharColour(screen, p.x), p.after))
            << std::hex << CharColour(screen, p.x) << " after, at " << std::dec << p.x;
}

// The stage pictures' animated parts take part the same way: the picture of the new stage
// shows its own eyes and not the old stage's.
TEST_F(EngineCharLayerTest, TheTransitionShowsTheIncomingStagesParts) {
    UseTransitions();
    backgrounds.reader.Put("face.png", SolidPng(kW, kH, kSea));
    backgrounds.reader.Put(
        "face.ani",
        paz::WriteCharDefinition({Part("eye " + EyePartName(0), 100, 100, 20, 10, kEyeOpen)}));
    backgrounds.reader.Put("mask.png", SolidPng(kW, kH, kDock));
    backgrounds.reader.Put(
        "mask.ani",
        paz::WriteCharDefinition({Part("eye " + EyePartName(0), 600, 100, 20, 10, kEyeShut)}));
    archive.Add("test.sc",
                ".transition 0 * 50\n.stage face.png * 0 0\n.message 1 * * One.\n"
                ".stage mask.png * 0 0\n.message 2 * * Two.\n");
    Start("test.sc");
    ReachMessage("One.");
    ASSERT_TRUE(Near(Compose().GetPixel(110, 105), kEyeOpen)) << "the first stage's eye";
    Click();
    for (int i = 0; i < 50 && engine->GetState() != kStateTransition; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_EQ(engine->GetState(), kStateTransition);
    EXPECT_TRUE(Near(to.GetPixel(110, 105), kDock)) << std::hex << to.GetPixel(110, 105);
    EXPECT_TRUE(Near(to.GetPixel(610, 105), kEyeShut)) << std::hex << to.GetPixel(610, 105);
}

// ---- what a saved game keeps of them ----

struct SavedCase {
    const char* label;
    bool keep;
    u32 afterLoad;  // at the character's place
};

void PrintTo(const SavedCase& c, std::ostream* out) {
    *out << c.label;
}

class SavedStageChangeTest : public EngineCharLayerTest,
                             public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedStageChangeTest, ALoadBringsBackOnlyTheCharactersTheStageKept) {
    const SavedCase& c = GetParam();
    archive.Add("test.sc", std::string(".stage sea.png * 0 0\n.char load 1 mira.png\n"
                                       ".char pos 1 300 300\n.message 1 * * One.\n") +
                               (c.keep ? ".char keep 1\n" : "") +
                               ".stage dock.png * 0 0\n.message 2 * * Two.\n"
                               ".char clear 0\n.message 3 * * Three.\n");
    Start("test.sc");
    ReachMessage("One.");
    NextMessage("Two.");
    ASSERT_TRUE(engine->SaveGame(SavePath(), kSaveTag, "chars", -1));
    NextMessage("Three.");
    ASSERT_TRUE(engine->RestoreFromSave(SavePath(), kSaveTag));
    ReachMessage("Two.");
    EXPECT_EQ(engine->GetCharLayerManager()->FindById(1) != nullptr, c.keep);
    EXPECT_TRUE(Near(CharColour(Compose(), 300), c.afterLoad))
        << std::hex << CharColour(screen, 300);
}

INSTANTIATE_TEST_SUITE_P(Characters, SavedStageChangeTest,
                         ::testing::Values(SavedCase{"Cleared", false, kDock},
                                           SavedCase{"Kept", true, kMira}),
                         [](const ::testing::TestParamInfo<SavedCase>& info) {
                             return std::string(info.param.label);
                         });

// A motion picture that ended before the save stays ended after the load.
TEST_F(EngineCharLayerTest, AMotionPictureThatEndedIsSavedAsEnded) {
    chartest::PutMotionPicture(chars.reader, "gull", 30, kTove);
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.animation load 1 gull\n.animation play 1\n"
                ".waitAnimation 1\n.message 1 * * Landed.\n.message 2 * * On.\n");
    Start("test.sc");
    ReachMessage("Landed.");
    ASSERT_FALSE(engine->GetCharLayerManager()->IsMotionPlaying(1));
    ASSERT_TRUE(engine->SaveGame(SavePath(), kSaveTag, "gull", -1));
    NextMessage("On.");
    ASSERT_TRUE(engine->RestoreFromSave(SavePath(), kSaveTag));
    ReachMessage("Landed.");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_NE(engine->GetCharLayerManager()->FindMotion(1), nullptr);
    EXPECT_FALSE(engine->GetCharLayerManager()->IsMotionPlaying(1)) << "the gull flies again";
}

// A motion picture's image moves between its key positions: at frame f of a 30-frame track
// from x 0 to x 100 it stands at 100 (f + 1) / 30, the fraction cut off.
TEST_F(EngineCharLayerTest, AMotionPicturesImageStandsBetweenItsKeyPositions) {
    chartest::PutMotionPicture(chars.reader, "gull", 30, kTove);
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.animation load 1 gull\n.animation loop 1 0\n"
                ".animation play 1\n.message 1 * * Flying.\n");
    Start("test.sc");
    ReachMessage("Flying.");
    const CMMV* gull = engine->GetCharLayerManager()->FindMotion(1);
    ASSERT_NE(gull, nullptr);
    for (int step = 0; step < 4; ++step) {
        Frames(7);
        ASSERT_FALSE(gull->Motions().empty());
        const LayerEntry* dot = gull->Motions()[0]->Record();
        ASSERT_NE(dot, nullptr);
        const i32 frame = gull->GetPosition() % 30;
        const i32 left = 100 * (frame + 1) / 30;
        EXPECT_EQ(dot->position.x, left) << "frame " << frame;
        const i32 row = dot->position.y + 8;
        EXPECT_TRUE(Near(Compose().GetPixel(left, row), kTove)) << "frame " << frame;
        EXPECT_TRUE(Near(screen.GetPixel(left + 16, row), kSea)) << "frame " << frame;
    }
}

// ---- moves ----

struct MoveCase {
    const char* wait;
    bool holds;  // the engine waits for the characters, and the message comes after the move
};

class BlockingMoveTest : public EngineCharLayerTest,
                         public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BlockingMoveTest, OnlyAMoveWithOnHoldsTheNextMessage) {
    const MoveCase& c = GetParam();
    archive.Add("test.sc", std::string(".stage sea.png * 0 0\n.char load 1 mira.png\n"
                                       ".char pos 1 100 300\n.char move 1 700 300 * * 200 ") +
                               c.wait + "\n.message 1 * * Moved.\n");
    Start("test.sc");
    bool waited = false;
    for (int i = 0; i < 500 && engine->GetMessageText() != "Moved."; ++i) {
        ASSERT_TRUE(engine->Update());
        waited = waited || engine->GetState() == kStateCharacters;
        Tick();
    }
    ASSERT_EQ(engine->GetMessageText(), "Moved.");
    EXPECT_EQ(waited, c.holds);
    EXPECT_EQ(engine->GetCharLayerManager()->IsAnyMoving(), !c.holds);
    if (c.holds) {
        EXPECT_TRUE(Near(CharColour(Compose(), 700), kMira)) << "it stands at its target";
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, BlockingMoveTest,
                         ::testing::Values(MoveCase{"on", true}, MoveCase{"ON", true},
                                           MoveCase{"off", false}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.wait) + (info.param.holds ? "1" : "0");
                         });

// ---- loading a character ----

// The eyes and the mouth of a character show their resting frames as soon as it stands there;
// the mouth moves only with a voice, the eyes only after their first pause.
TEST_F(EngineCharLayerTest, ALoadedCharacterShowsItsRestingParts) {
    chars.reader.Put(
        "mira.ani",
        paz::WriteCharDefinition({Part("eye " + EyePartName(0), 10, 10, 8, 4, kEyeOpen),
                                  Part("eye " + EyePartName(2), 10, 10, 8, 4, kEyeShut),
                                  Part("mouth " + MouthPartName(0), 14, 30, 8, 4, kMouthShut),
                                  Part("mouth " + MouthPartName(2), 14, 30, 8, 4, kMouthOpen)}));
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".message 1 * * Look.\n");
    Start("test.sc");
    ReachMessage("Look.");
    Compose();
    EXPECT_TRUE(Near(screen.GetPixel(300 - 20 + 12, kCharTop + 12), kEyeOpen))
        << std::hex << screen.GetPixel(300 - 20 + 12, kCharTop + 12);
    EXPECT_TRUE(Near(screen.GetPixel(300 - 20 + 16, kCharTop + 32), kMouthShut))
        << std::hex << screen.GetPixel(300 - 20 + 16, kCharTop + 32);
}

// What the last message's sub-commands still had to do lands before the next ".char": the
// statement's own picture is the one that stays.
TEST_F(EngineCharLayerTest, PendingSubCommandsLandBeforeTheNextCharStatement) {
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".message 1 * * Soon.\\x{load,500,1,tove.png}\n"
                ".char load 1 grey.png\n.char pos 1 300 300\n.message 2 * * Now.\n");
    Start("test.sc");
    ReachMessage("Soon.");
    NextMessage("Now.");
    const CCharLayer* layer = engine->GetCharLayerManager()->FindById(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetImageName(), "grey.png");
    EXPECT_TRUE(Near(CharColour(Compose(), 300), kGrey)) << std::hex << CharColour(screen, 300);
}

// A replacement for the id -1 (layer 1, as every sub-command reads it) takes the place of
// layer 1 alone: the layers beside it stay.
TEST_F(EngineCharLayerTest, AReplacementUnderIdMinusOneLeavesTheOthers) {
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".char load 3 tove.png\n.char pos 3 600 300\n"
                ".message 1 * * Soon.\\x{load,0,-1,grey.png}\n.message 2 * * Now.\n");
    Start("test.sc");
    ReachMessage("Soon.");
    NextMessage("Now.");
    EXPECT_TRUE(Near(CharColour(Compose(), 300), kGrey)) << std::hex << CharColour(screen, 300);
    EXPECT_TRUE(Near(CharColour(screen, 600), kTove)) << std::hex << CharColour(screen, 600);
    EXPECT_EQ(engine->GetCharLayerManager()->Count(), 2u);
}

// A character fading in over another one is composed over the stage behind both: where the
// newcomer's picture is clear, the one it replaces fades out with it instead of staying whole
// until the end.
TEST_F(EngineCharLayerTest, AReplacementFadesInOverTheStageNotOverTheOneItReplaces) {
    // The newcomer: clear above, green below.
    chars.reader.Put("half.png", picturetest::EncodeRgbaPng(40, 60, [](u32, u32 y) {
                         return y < 30 ? 0u : kTove;
                     }));
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".message 1 * * Soon.\\x{load,0,1,half.png,100}\n.message 2 * * Now.\n");
    Start("test.sc");
    ReachMessage("Soon.");
    const CCharLayer* newcomer = nullptr;
    for (int i = 0; i < 75; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
        newcomer = engine->GetCharLayerManager()->FindById(2);
    }
    ASSERT_NE(newcomer, nullptr) << "still fading";
    EXPECT_TRUE(newcomer->IsUsingOverride());
    const u32 clear = Compose().GetPixel(300, kCharTop + 10);
    const u32 green = screen.GetPixel(300, kCharTop + 50);
    // About three quarters in: mostly sea where the newcomer is clear, mostly green below.
    const auto red = [](u32 p) { return static_cast<int>(p >> 16 & 0xFF); };
    const auto blue = [](u32 p) { return static_cast<int>(p & 0xFF); };
    EXPECT_LT(red(clear), 0x90) << std::hex << clear;
    EXPECT_GT(blue(clear), 0x60) << std::hex << clear;
    EXPECT_GT(static_cast<int>(green >> 8 & 0xFF), 0x90) << std::hex << green;
    EXPECT_LT(red(green), 0x90) << std::hex << green;
    NextMessage("Now.");
    const CCharLayer* stayed = engine->GetCharLayerManager()->FindById(1);
    ASSERT_NE(stayed, nullptr);
    EXPECT_EQ(stayed->GetImageName(), "half.png");
    EXPECT_FALSE(stayed->IsUsingOverride());
    EXPECT_TRUE(Near(Compose().GetPixel(300, kCharTop + 10), kSea))
        << std::hex << screen.GetPixel(300, kCharTop + 10);
    EXPECT_TRUE(Near(screen.GetPixel(300, kCharTop + 50), kTove));
}

// ---- the animation setting ----

TEST_F(EngineCharLayerTest, TurningAnimationOffStopsMotionPicturesAndOnStartsThem) {
    chartest::PutMotionPicture(chars.reader, "gull", 30, kTove);
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.animation load 1 gull\n.animation loop 1 0\n"
                ".animation play 1\n.message 1 * * Flying.\n");
    Start("test.sc");
    ReachMessage("Flying.");
    CCharLayerManager& layersOf = *engine->GetCharLayerManager();
    ASSERT_TRUE(layersOf.IsMotionPlaying(1));
    for (const bool on : {false, true, true}) {
        parameters.SetAnimation(on);
        engine->ApplyAnimationSetting();
        ASSERT_TRUE(engine->Update());
        Tick();
        EXPECT_EQ(layersOf.IsMotionPlaying(1), on);
    }
}

}  // namespace
}  // namespace vosk
