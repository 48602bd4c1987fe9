// Character layers and the stage record their animated parts live in: the picture's
// definition is loaded for the layer, the parts follow its place, visibility and priority, are
// drawn into its picture, and go with it.
#include <gtest/gtest.h>

#include "graphics/ManualGraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "stage/CCharLayerManager.h"
#include "stage/StageRecord.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/stage/StageTestSupport.h"
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk {
namespace {

constexpr u32 kRed = 0xFFFF0000u;

class CharLayerStageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetGraphicsClock(&clock);
        slot.reader.Put("girl.png",
                        picturetest::EncodeRgbaPng(40, 60, [](u32, u32) { return 0xFF203040u; }));
        paz::DefinitionEntry hair;
        hair.name = "hair wave";
        hair.width = 4, hair.height = 4, hair.x = 10, hair.y = 12;
        hair.pixels = paz::PartPixels(std::vector<u32>(16, kRed));
        slot.reader.Put("girl.ani", paz::WriteCharDefinition({hair}, paz::kDefinitionVersion));
        services.layers = &compositor;
        services.partHosts = &chars;
        stage = std::make_unique<StageRecord>(nullptr, nullptr, services);
        chars.SetStageSource([this] { return stage.get(); });
    }
    void TearDown() override {
        chars.ClearCharLayers(0, 0, false);
        SetGraphicsClock(nullptr);
    }
    UniAnimater* Hair() {
        for (auto& [name, animator] : stage->OtherAnimaters())
            if (animator && name.rfind("hair", 0) == 0) return animator.get();
        return nullptr;
    }

    ManualGraphicsClock clock;
    stagetest::ScopedArchiveSlot slot{kCharPictureSlot};
    CLayerManager compositor;
    CCharLayerManager chars{&compositor};
    AnimaterServices services;
    std::unique_ptr<StageRecord> stage;
};

TEST_F(CharLayerStageTest, PartsFollowTheLayer) {
    ASSERT_TRUE(chars.LoadChar(1, "girl.png", "", ""));
    CCharLayer& girl = *chars.FindById(1);
    UniAnimater* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->GetTargetSerial(), girl.GetSerial());
    EXPECT_FALSE(girl.GetDefinitionKey().empty());
    girl.ShowAt(100, 0);
    EXPECT_EQ(hair->GetTargetPosition(), (Point{80, 640 - 60}));
    girl.SetOrder(200);
    EXPECT_EQ(hair->GetPriority(), 201);
    girl.SetVisible(false);
    EXPECT_FALSE(hair->IsVisible());
    chars.ClearCharLayers(1, 0, false);
    EXPECT_EQ(Hair(), nullptr);
}

TEST_F(CharLayerStageTest, PartsAreDrawnIntoThePicture) {
    ASSERT_TRUE(chars.LoadChar(1, "girl.png", "", ""));
    CCharLayer& girl = *chars.FindById(1);
    girl.ShowAt(100, 0);
    UniAnimater* hair = Hair();
    ASSERT_NE(hair, nullptr);
    hair->SetVisible(true);
    hair->SelectSequence("wave");
    chars.ComposeAll();
    const ImageSurface* shown = girl.Main().GetDrawSurface();
    ASSERT_NE(shown, nullptr);
    // The part is blended over the picture (its record's opacity rounds a step short of full).
    const u32 part = shown->GetPixel(11, 13);
    EXPECT_EQ(part & 0x0000FFFFu, 0u);
    EXPECT_GE((part >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(shown->GetPixel(2, 2), 0xFF203040u);
}

TEST_F(CharLayerStageTest, KeptLayerMarksItsPartsUndrawn) {
    ASSERT_TRUE(chars.LoadChar(1, "girl.png", "", ""));
    chars.Keep(1, 0);
    EXPECT_TRUE(chars.FindById(1)->Main().forceComposite);
    chars.SyncAnimaters();
    ASSERT_NE(Hair(), nullptr);
    EXPECT_FALSE(Hair()->IsDrawn());
}

// A layer loaded held out (negative id) comes in around a capture and after a stage clear; as
// it comes in, its definition key loses the mark of its hidden loading.
TEST_F(CharLayerStageTest, HeldOutLayerComesInAroundCapturesAndAfterAClear) {
    ASSERT_TRUE(chars.LoadChar(1, "girl.png", "", ""));
    ASSERT_TRUE(chars.LoadChar(-2, "girl.png", "", ""));
    CCharLayer& shown = *chars.FindById(1);
    CCharLayer& held = *chars.FindById(2);
    ASSERT_FALSE(held.IsAvailable());
    ASSERT_EQ(held.GetDefinitionKey().rfind('~', 0), 0u);
    chars.CollectLayers();
    EXPECT_FALSE(shown.IsAvailable());
    EXPECT_TRUE(held.IsAvailable());
    EXPECT_NE(held.GetDefinitionKey().rfind('~', 0), 0u) << held.GetDefinitionKey();
    chars.CollectLayers();
    EXPECT_TRUE(shown.IsAvailable());
    EXPECT_FALSE(held.IsAvailable());
    chars.CollectLayers2();
    EXPECT_TRUE(shown.IsAvailable());
    EXPECT_TRUE(held.IsAvailable());
}

}  // namespace
}  // namespace vosk
