// A running breath effect puffs at the centre of the speaking part's picture, as the stage asks
// for each lip step; a part wholly off the left or the top of the screen adds no puff, neither
// at its place nor at the place it had before.
#include <gtest/gtest.h>

#include <ostream>

#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/StageInfo.h"
#include "stage/effects/SEBreath.h"
#include "tests/script/EngineStageFixture.h"

namespace vosk {
namespace {

constexpr i32 kPartWidth = 40;
constexpr i32 kPartHeight = 30;

struct BreathCase {
    const char* name;
    Point partAt;  // where the part stands at the second lip step
    bool puffs;
    Point puffAt;  // where its puff rises
};

void PrintTo(const BreathCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineBreathCentreTest : public test::EngineEffectFixture,
                               public ::testing::WithParamInterface<BreathCase> {
  protected:
    EngineBreathCentreTest() {
        adjustEnvironment = [this](EngineEnvironment& env) { LendEffectLayer(env); };
    }
};

TEST_P(EngineBreathCentreTest, APartOffTheLeftOrTheTopDoesNotBreathe) {
    const BreathCase& c = GetParam();
    archive.Add("test.sc", ".effect Breath\n.message 1 * * Cold.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    auto* breath = dynamic_cast<SEBreath*>(engine->GetEffect());
    ASSERT_NE(breath, nullptr);

    ImageSurface picture(kPartWidth, kPartHeight, 32);
    ASSERT_TRUE(picture.IsReady());
    LayerEntry part;
    part.surface = &picture;
    StageInfo& stage = *engine;
    part.position = {100, 200};
    stage.CenterBreathEffect("mouth", &part);
    ASSERT_EQ(breath->Puffs().size(), 1u) << "on the screen it breathes";
    Tick(10);  // past the pause between two puffs

    part.position = c.partAt;
    stage.CenterBreathEffect("mouth", &part);
    ASSERT_EQ(breath->Puffs().size(), c.puffs ? 2u : 1u);
    const SEBreath::Puff& last = breath->Puffs().back();
    if (c.puffs) {
        EXPECT_EQ((Point{last.x, last.y}), c.puffAt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, EngineBreathCentreTest,
    ::testing::Values(BreathCase{"OnTheScreen", {300, 100}, true, {320, 115}},
                      BreathCase{"WhollyLeft", {-kPartWidth - 1, 100}, false, {}},
                      BreathCase{"WhollyAbove", {300, -kPartHeight - 1}, false, {}},
                      BreathCase{"WhollyLeftAndAbove", {-500, -500}, false, {}},
                      // Its right or bottom edge on the screen's edge still reaches the screen.
                      BreathCase{"RightEdgeOnTheLeftEdge", {-kPartWidth, 100}, true, {-20, 115}},
                      BreathCase{"BottomEdgeOnTheTopEdge", {300, -kPartHeight}, true, {320, -15}},
                      BreathCase{"OffTheRight", {2000, 100}, true, {2020, 115}}),
    [](const ::testing::TestParamInfo<BreathCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vosk
