// Character layers through a saved game: a layer shown when the game was saved is there again
// after a load, with its picture, although the script had cleared it since.
#include <gtest/gtest.h>

#include "stage/CCharLayerManager.h"
#include "storystate/SavedGameFile.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/StageTestSupport.h"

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

}  // namespace
}  // namespace vosk
