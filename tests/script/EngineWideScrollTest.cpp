// The wide scrolls started by a script over a real stage: they take the stage's picture and first
// stand, cover the stage while they run, pan the engine's view over the background, and leave
// their last frame on the stage when the script ends them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/effects/SEWScroll2.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

using test::PatternPng;

// A window frame: opaque and tagged round a clear pane.
std::vector<u8> WindowFramePng(u32 width, u32 height, u32 tag) {
    return picturetest::EncodeRgbaPng(width, height, [=](u32 x, u32 y) {
        const bool pane = x >= 60 && x < width - 60 && y >= 60 && y < height - 60;
        return pane ? 0u : 0xFF000000u | tag;
    });
}

// Clear but for a post every hundred columns.
std::vector<u8> PostsPng(u32 width, u32 height) {
    return picturetest::EncodeRgbaPng(width, height,
                                      [](u32 x, u32) { return x % 100 < 8 ? 0xFF102030u : 0u; });
}

class EngineWideScrollTest : public test::EngineEffectFixture {
  protected:
    EngineWideScrollTest() {
        adjustEnvironment = [this](EngineEnvironment& env) {
            LendEffectLayer(env);
        };
        backgrounds.reader.Put("far.png", PatternPng(2000, kH, 7));
        backgrounds.reader.Put("hills.png", PatternPng(kW + 100, kH + 200, 9));
        backgrounds.reader.Put("window.png", WindowFramePng(kW + 100, kH + 200, 9));
        stands.reader.Put("posts.png", PostsPng(1500, kH));
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
};

TEST_F(EngineWideScrollTest, ScrollCoversThePansAndLeavesItsLastFrame) {
    archive.Add("test.sc",
                ".stage window.png far.png 0 0 posts.png 512\n"
                ".effect WScroll2 * 40 30\n.message 1 * * Hi.\n");
    Start("test.sc");
    Frames(20);
    ASSERT_NE(engine->GetEffect(), nullptr);
    auto& scroll = static_cast<SEWScroll2&>(*engine->GetEffect());
    EXPECT_EQ(scroll.GetClassName(), "SEWScroll2");
    EXPECT_EQ(scroll.FarPicture().GetWidth(), 2000) << "the stage picture";
    EXPECT_EQ(scroll.NearPicture().GetWidth(), 1500) << "the first stand";
    EXPECT_GT(scroll.Offset(), 0);
    const Point view = engine->GetViewOffset();
    EXPECT_EQ(view.x, 0);
    EXPECT_GE(view.y, 0);
    EXPECT_LE(view.y, 200) << "inside the background's extra height";
    Frames(10);
    EXPECT_NE(engine->GetViewOffset(), view) << "the pan goes on";

    // The scroll covers the stage: its far picture shows through the background's clear pane
    // where no post stands, and the background's frame lies over the scroll.
    const ImageSurface& frame = Compose();
    const u32 shown = frame.GetPixel(kW / 2, kH / 2);
    EXPECT_EQ(shown & 0xFF, 7u) << std::hex << shown;
    EXPECT_NEAR(frame.GetPixel(5, kH / 2) & 0xFF, 9u, 1) << "the window frame stays in front";
    const u32 last = effectLayer.GetDrawSurface()->GetPixel(kW / 2, 300);

    engine->StartEffect("", "", 0, 0, 0);
    EXPECT_EQ(engine->GetEffect(), nullptr);
    // The stage layer blends the kept frame, which may take a step off a channel.
    const u32 kept = Compose().GetPixel(kW / 2, 300);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_LE(std::abs(int(kept >> shift & 0xFF) - int(last >> shift & 0xFF)), 1)
            << std::hex << kept << " " << last << ": the last frame stays on the stage";
}

TEST_F(EngineWideScrollTest, ScrollWithoutAStagePictureDrawsNothing) {
    archive.Add("test.sc",
                ".stage hills.png * 0 0\n.effect WScroll3 * 40 40 30\n"
                ".message 1 * * Hi.\n");
    Start("test.sc");
    Frames(10);
    ASSERT_NE(engine->GetEffect(), nullptr);
    EXPECT_FALSE(static_cast<WideScroll&>(*engine->GetEffect()).Running());
    EXPECT_NEAR(Compose().GetPixel(kW / 2, kH / 2) & 0xFF, 9u, 1) << "the stage shows";
}

}  // namespace
}  // namespace vosk
