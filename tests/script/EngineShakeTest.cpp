// The shakes that redraw a picture of the screen: while a zoom, a rotation or a tilt runs the
// composed frame differs from the resting one, and when it ends the frame is the resting one
// again, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

// Every pixel tells where it is, so any zoom or turn shows.
std::vector<u8> PatternPng() {
    return picturetest::EncodeRgbaPng(kW, kH, [](u32 x, u32 y) {
        return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
    });
}

class EngineShakeTest : public test::EngineStageFixture {
  protected:
    EngineShakeTest() {
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("grid.png", PatternPng());
    }
    ~EngineShakeTest() override { engine.reset(); }

    // The frame at rest, before a shake.
    void TakeRest() {
        Compose();
        ASSERT_TRUE(rest.CopyFrom(&screen));
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    LayerDoubleBuffer doubleBuffer{layers};
    ImageSurface rest{kW, kH, 32};
};

size_t Differing(const ImageSurface& a, const ImageSurface& b) {
    size_t differing = 0;
    for (i32 y = 0; y < kH; ++y)
        for (i32 x = 0; x < kW; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++differing;
    return differing;
}

struct ShakeCase {
    const char* kind;
    i32 kindNumber;
};

TEST_F(EngineShakeTest, ZoomRotationAndTiltChangeTheFrameAndEndAtRest) {
    archive.Add("test.sc", ".stage grid.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    Frames(300);  // the message stands whole
    TakeRest();
    const ShakeCase cases[] = {{"Z", StageMovement::kShakeZoom},
                               {"O", StageMovement::kShakeRotate},
                               {"T", StageMovement::kShakeTilt}};
    for (const ShakeCase& shake : cases) {
        SCOPED_TRACE(shake.kind);
        engine->StartShake(shake.kind, 12, 60);
        ASSERT_EQ(engine->GetMovement().GetKind(), shake.kindNumber);
        size_t mostDiffering = 0;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            mostDiffering = std::max(mostDiffering, Differing(Compose(), rest));
        }
        EXPECT_GT(mostDiffering, static_cast<size_t>(kW * kH / 10));
        Frames(60);
        EXPECT_FALSE(engine->GetMovement().IsRunning());
        EXPECT_EQ(Differing(Compose(), rest), 0u);
    }
}

TEST_F(EngineShakeTest, AClickEndsTheZoomAtRest) {
    archive.Add("test.sc", ".stage grid.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    Frames(300);
    TakeRest();
    engine->StartShake("Z", 12, 600);
    Frames(1);
    EXPECT_GT(Differing(Compose(), rest), 0u);
    Click();
    Frames(2);
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    EXPECT_EQ(Differing(Compose(), rest), 0u);
}

}  // namespace
}  // namespace vosk
