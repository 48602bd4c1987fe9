// Character layers through a saved game: a layer shown when the game was saved is there again
// after a load, with its picture, although the script had cleared it since; a layer saved far
// off every picture comes back clamped as the stage's positions are.
#include <gtest/gtest.h>

#include "script/engine/SavedContextCheck.h"
#include "stage/CCharLayerManager.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/storystate/HandMadeSave.h"

namespace vosk {
namespace {

class SavedGameCharLayerTest : public test::EngineFixture {
  protected:
    SavedGameCharLayerTest() {
        SetPictureKey("");
        chars.reader.Put("mira.png",
                         picturetest::EncodeRgbaPng(40, 60, [](u32, u32) { return 0xFF3080C0u; }));
    }
    void ReachClickWait() {
        ASSERT_TRUE(RunUntil(kStateTyping));
        ASSERT_TRUE(RunUntil(kStateClick));
    }
    std::string Path() const { return folder.path() + "/chars.sav"; }

    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
    test::TempDir folder;
};

TEST_F(SavedGameCharLayerTest, ALoadBringsBackTheSavedLayer) {
    archive.Add("a.sc",
                ".char load 2 mira.png\n.char pos 2 300 40\n.message 1 * * Shown.\n"
                ".char clear 2\n.message 2 * * Gone.\n");
    Start("a.sc");
    ReachClickWait();
    CCharLayerManager& layers = *engine->GetCharLayerManager();
    ASSERT_NE(layers.FindById(2), nullptr);
    ASSERT_TRUE(engine->SaveGame(Path(), kSaveTag, "chars", -1));

    Click();
    ReachClickWait();
    ASSERT_EQ(engine->GetMessageText(), "Gone.");
    ASSERT_EQ(layers.FindById(2), nullptr);

    ASSERT_TRUE(engine->RestoreFromSave(Path(), kSaveTag));
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Shown.");
    const CCharLayer* restored = engine->GetCharLayerManager()->FindById(2);
    ASSERT_NE(restored, nullptr) << "the saved layer is back";
    EXPECT_EQ(restored->GetImageName(), "mira.png");
    EXPECT_EQ(restored->GetX(), 300);
    EXPECT_EQ(restored->GetY(), 40);
    EXPECT_GT(restored->Main().GetDrawSurface() ? restored->Main().GetDrawSurface()->GetWidth() : 0,
              0)
        << "with its picture";
}

// The x and y of a saved layer or motion picture go through the same clamp as the stage's
// positions: the layer stands at the clamp's end (a number past it would overflow where the
// layer's corners are worked out), and a near one stays where it was.
TEST_F(SavedGameCharLayerTest, FarOffSavedLayersComeBackClamped) {
    archive.Add("a.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    Start("a.sc");
    ReachClickWait();
    constexpr i32 kFar = kSavedPositionLimit;
    const std::string flags = "\tt\t256\t-1\t-1\tf\t1\t1\t-1\tf";
    const struct {
        const char* name;
        i32 id;
        std::string line;
        i32 x, y;
    } cases[] = {
        {"layer far off", 2, "C\tmira.png\t\t\t2147483647\t-2147483648" + flags, kFar, -kFar},
        {"layer near", 2, "C\tmira.png\t\t\t300\t40" + flags, 300, 40},
        {"layer past the range", 2, "C\tmira.png\t\t\t1048577\t-1048577" + flags, kFar, -kFar},
        {"motion picture far off", 3,
         "M\tgulls\\gulls.mmv\t3\t3\t1\t-2147483648\t2147483647\t0\t-1", -kFar, kFar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptEngineContext saved;
        saved.scriptFilename = "a.sc";
        saved.scriptId = 2;
        saved.charLayerLines[c.id] = c.line;
        Variable fields;
        StoreContextVariables(saved, &fields);
        folder.Write("chars.sav", test::HandMadeSave(kSaveTag, "", 0,
                                                     test::HandMadeVariables(fields.Entries())));
        ASSERT_TRUE(engine->RestoreFromSave(Path(), kSaveTag)) << engine->GetSaveError();
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_EQ(engine->GetMessageText(), "Two.");
        const CCharLayer* layer = engine->GetCharLayerManager()->FindById(c.id);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetX(), c.x);
        EXPECT_EQ(layer->GetY(), c.y);
        // A save made now keeps the clamped place.
        const std::string& kept = engine->GetContext()->charLayerLines.at(c.id);
        EXPECT_NE(kept.find("\t" + std::to_string(c.x) + "\t" + std::to_string(c.y) + "\t"),
                  std::string::npos)
            << kept;
    }
}

}  // namespace
}  // namespace vosk
