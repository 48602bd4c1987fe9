// A cut-in started by a script over a stage of its own, frame by frame as the screen shows it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ArchiveSet.h"
#include "graphics/pictures/PictureLoader.h"
#include "stage/effects/SECutin.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
constexpr u32 kSea = 0xFF2060A0u;
constexpr u32 kTag = 0x33;

class EngineCutinTest : public test::EngineEffectFixture {
  protected:
    EngineCutinTest() {
        LendEffectLayerWithPicturesFrom(kArchiveBg2);
        backgrounds.reader.Put("sea.png", chartest::SolidPng(kW, kH, kSea));
        backgrounds.reader.Put("banner.png", test::PatternPng(300, 100, kTag));
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
};

// A picture narrower than the screen coming in from the right shows inside its own width only:
// screen columns x to its width hold its first columns, and nothing of it lies beyond, until it
// arrives at the left edge whole.
TEST_F(EngineCutinTest, FromTheRightANarrowPictureShowsOnlyInsideItsWidth) {
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.effect Cutin banner.png -1 -300\n"
                ".message 1 * * Hi.\n");
    Start("test.sc");
    // The stage is shown first; the cut-in starts with the next line.
    for (int frame = 0; frame < 10 && !engine->GetEffect(); ++frame) Frames(1);
    ASSERT_NE(engine->GetEffect(), nullptr);
    const auto& cutin = dynamic_cast<const SECutin&>(*engine->GetEffect());
    const i32 top = cutin.Top();
    ASSERT_EQ(top, (kH - 100) / 2);
    std::set<i32> places;
    for (int frame = 0; frame < 200 && places.count(0) == 0; ++frame) {
        const i32 x = cutin.X();
        places.insert(x);
        const ImageSurface& shown = Compose();
        for (i32 column = 0; column < kW; ++column) {
            const bool covered = column >= x && column < 300;
            const u32 want =
                covered ? test::PatternPixel(static_cast<u32>(column - x), 50, kTag) : kSea;
            ASSERT_TRUE(test::PixelNear(shown.GetPixel(column, top + 50), want))
                << "column " << column << " with the picture at " << x;
        }
        Frames(1);
    }
    EXPECT_EQ(cutin.GetPhase(), SECutin::Phase::kHold);
    EXPECT_EQ(places, (std::set<i32>{1024, 1022, 1016, 998, 944, 782, 296, 0}));
}

}  // namespace
}  // namespace vosk
