// The stage setters a script reaches besides ".stage": ".setFG" replaces the stage text's
// pictures on screen, ".frame" lays a frame picture over the stage (at once, and past stage
// changes), and the end of a script in wind mode takes the tone pictures away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

// Every pixel of the PNG is the one `argb` value, so any sampled point of a stage built from it
// shows that colour.
std::vector<u8> FilledPng(u32 width, u32 height, u32 argb) {
    return picturetest::EncodeRgbaPng(width, height, [=](u32, u32) { return argb; });
}

// Opaque in a border 20 pixels wide, clear inside.
std::vector<u8> BorderPng(u32 argb) {
    return picturetest::EncodeRgbaPng(kW, kH, [=](u32 x, u32 y) {
        const bool border = x < 20 || y < 20 || x >= kW - 20 || y >= kH - 20;
        return border ? argb : 0u;
    });
}

// Each colour has an alpha byte of FF, so it is fully opaque and covers whatever lies under it
// when composed.
constexpr u32 kRed = 0xFFC00000u;
constexpr u32 kGreen = 0xFF00C000u;
constexpr u32 kBlue = 0xFF0000C0u;
constexpr u32 kGold = 0xFFC0A000u;

class EngineStageSettersTest : public test::EngineStageFixture {
  protected:
    EngineStageSettersTest() {
        // The layer buffers are built before any picture or script is put in place, so every stage
        // the engine makes later finds them.
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("red.png", FilledPng(kW, kH, kRed));
        backgrounds.reader.Put("green.png", FilledPng(kW, kH, kGreen));
        backgrounds.reader.Put("blue.png", FilledPng(kW, kH, kBlue));
        backgrounds.reader.Put("border.png", BorderPng(kGold));
    }
    // Runs the script to its message and composes the frame.
    const ImageSurface& ShowMessage(const std::string& script) {
        Start(script);
        EXPECT_TRUE(RunUntil(kStateClick)) << script;
        return Compose();
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    LayerDoubleBuffer doubleBuffer{layers};
};

TEST_F(EngineStageSettersTest, SetForegroundShowsTheNewStageTextAndSavesIt) {
    // The context's `stageBGFilename` field is expected to hold the name given to `.setFG`, as a
    // saved game keeps it.
    archive.Add("test.sc", ".stage red.png 0 0 * 0 0\n.setFG green.png\n.message 1 * * Hi.\n");
    const ImageSurface& frame = ShowMessage("test.sc");
    EXPECT_TRUE(test::PixelNear(frame.GetPixel(512, 100), kGreen));
    EXPECT_EQ(engine->GetContext()->stageBGFilename, "green.png") << "what a load shows again";
}

TEST_F(EngineStageSettersTest, FramePictureShowsAtOnceAndThroughStageChanges) {
    const struct {
        const char* name;
        const char* script;
        bool framed;
        const char* saved;  // the frame a save keeps
    } cases[] = {
        {"set", ".frame border.png\n", true, "border.png"},
        {"set, then a stage change", ".frame border.png\n.stage blue.png 0 0 * 0 0\n", true,
         "border.png"},
        {"set, then two stage changes",
         ".frame border.png\n.stage blue.png 0 0 * 0 0\n.stage red.png 0 0 * 0 0\n", true,
         "border.png"},
        {"none from the next stage on",
         ".frame border.png\n.stage blue.png 0 0 * 0 0\n.frame *\n.stage red.png 0 0 * 0 0\n",
         false, ""},
        {"cleared at once", ".frame border.png\n.stage blue.png 0 0 * 0 0\n.frame\n", false, ""},
        {"a missing picture", ".frame nothing.png\n", false, "nothing.png"},
    };
    // All six scripts are added before any runs; the counter names them case0.sc to case5.sc in
    // the order of `cases`.
    int n = 0;
    for (const auto& c : cases)
        archive.Add(
            "case" + std::to_string(n++) + ".sc",
            std::string(".stage red.png 0 0 * 0 0\n") + c.script + ".message 1 * * Framed?\n");
    // The counter restarts so that the second loop starts the same file names in the same order as
    // the first.
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSurface& frame = ShowMessage("case" + std::to_string(n++) + ".sc");
        // (5, 5) lies inside the 20-pixel border of border.png, so gold there means the frame is
        // drawn.
        EXPECT_EQ(test::PixelNear(frame.GetPixel(5, 5), kGold), c.framed)
            << std::hex << frame.GetPixel(5, 5);
        // (512, 100) falls in border.png's clear middle, so even a framed case shows the stage
        // there, not gold.
        EXPECT_FALSE(test::PixelNear(frame.GetPixel(512, 100), kGold)) << "clear inside";
        // A missing picture draws nothing, yet its name is still kept; `.frame *` and a bare
        // `.frame` both leave the name empty.
        EXPECT_EQ(engine->GetContext()->frameFilename, c.saved);
        // Dropping the engine must also take the frame off the shared layers, and the next case
        // starts a new engine through `Start`.
        engine.reset();
        EXPECT_FALSE(test::PixelNear(Compose().GetPixel(5, 5), kGold)) << "gone with the engine";
    }
}

// A game saved on a page after ".setFG" and ".frame" comes back with both: the stage text the
// statement set and the frame over it.
TEST_F(EngineStageSettersTest, SavedGameBringsBackTheForegroundAndTheFrame) {
    archive.Add("test.sc",
                ".stage red.png 0 0 * 0 0\n.setFG green.png\n.frame border.png\n"
                ".message 1 * * Saved here.\n.frame\n.stage blue.png 0 0 * 0 0\n"
                ".message 2 * * Elsewhere.\n");
    test::TempDir folder;
    const std::string save = folder.path() + "/1.sav";
    ShowMessage("test.sc");
    // The game is saved while message 1 waits, after `.setFG` and `.frame` have both run.
    ASSERT_TRUE(engine->SaveGame(save, kSaveTag, "c", -1));
    // A click and ten frames move past the first message, so the bare `.frame` and the blue stage
    // have run before message 2.
    Click();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "Elsewhere.");
    // The frame is gone at this point, so finding it again after the restore can only come from
    // the save.
    ASSERT_FALSE(test::PixelNear(Compose().GetPixel(5, 5), kGold));

    ASSERT_TRUE(engine->RestoreFromSave(save, kSaveTag)) << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Saved here.");
    const ImageSurface& frame = Compose();
    EXPECT_TRUE(test::PixelNear(frame.GetPixel(512, 100), kGreen)) << "the stage text";
    EXPECT_TRUE(test::PixelNear(frame.GetPixel(5, 5), kGold)) << "the frame";
}

TEST_F(EngineStageSettersTest, EndOfScriptInWindModeDropsTheTonePictures) {
    // Normal mode runs first because `Wind` is set only on the second pass and stays set once it
    // is.
    for (const bool wind : {false, true}) {
        SCOPED_TRACE(wind ? "wind mode" : "normal mode");
        if (wind) system.Set("Wind", "1");
        archive.Add(wind ? "wind.sc" : "plain.sc",
                    ".overlay red.png green.png blue.png\n.screen blue.png green.png red.png\n"
                    ".message 1 * * Tinted.\n.end\n");
        Start(wind ? "wind.sc" : "plain.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        // The first name given to `.overlay` goes to `overlayFGFilename`.
        EXPECT_EQ(engine->GetContext()->overlayFGFilename, "red.png");
        Click();
        // Frames run until `Update` returns false or 100 frames pass, so `.end` has been reached
        // before the names are checked.
        for (int i = 0; i < 100 && engine->Update(); ++i) Tick();
        const ScriptEngineContext& context = *engine->GetContext();
        for (const std::string* name :
             {&context.overlayFGFilename, &context.overlayBGFilename, &context.overlaySTFilename,
              &context.screenFGFilename, &context.screenBGFilename, &context.screenSTFilename})
            EXPECT_EQ(name->empty(), wind) << *name;
        // The engine is dropped so the next mode starts from a new one.
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
