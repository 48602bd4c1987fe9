// One drawn frame of each cross fade (the blend of two whole screens into the effect layer, or
// into the stage picture) against memcpy of one 1024 x 640 32-bit frame, reported as
// x_reference (fade frame time / memcpy time). The pictures are photographs' worth of varied
// pixels; the blend does the same work whatever the pixels are, so they are the worst case too.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "core/CrtRandom.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/SECrossFade.h"
#include "tests/stage/EffectLayerRig.h"
#include "tests/stage/EmptyEffectStage.h"

namespace vosk {
namespace {

constexpr i32 kW = 1024;
constexpr i32 kH = 640;

// Smooth gradients with noise over them, opaque, seeded per picture.
void VariedPicture(ImageSurface* picture, u32 seed) {
    VOSK_BENCH_REQUIRE(picture->Create(kW, kH, 32));
    CrtRandom random(seed);
    for (i32 y = 0; y < kH; ++y)
        for (i32 x = 0; x < kW; ++x) {
            const u32 noise = static_cast<u32>(random.Next() & 0x1F);
            const u32 r = (static_cast<u32>(x) * 255 / kW + noise) & 0xFF;
            const u32 g = (static_cast<u32>(y) * 255 / kH + noise) & 0xFF;
            const u32 b = (seed * 70 + noise * 3) & 0xFF;
            *reinterpret_cast<u32*>(picture->PixelAddress(x, y)) =
                0xFF000000u | r << 16 | g << 8 | b;
        }
}

// Just a stage picture to blend into; showing it again is the stage's own cost.
class StagePictureOnly : public efftest::EmptyEffectStage {
  public:
    StagePictureOnly() { VariedPicture(&picture, 9); }
    ImageSurface* DrawableStagePicture() override { return &picture; }

    ImageSurface picture;
};

struct FadeScene : efftest::EffectLayerRig {
    explicit FadeScene(const std::string& name) {
        LendTo(services);
        services.stage = &stage;
        services.loadBackground = [](ImageSurface* picture, const std::string& picture_name) {
            VariedPicture(picture, picture_name == "a.png" ? 1 : 2);
            return true;
        };
        // A level step of 1 blends at all but one frame in 256, a frame at every tick.
        effect = MakeScreenEffect({name, "a.png:b.png", 1, 0, -1}, services);
        VOSK_BENCH_REQUIRE(effect != nullptr);
        for (int i = 0; i < 10; ++i) Frame();
    }
    void Frame() {
        effect->Update(++now);
        dirty.Clear();
    }

    StagePictureOnly stage;
    EffectServices services;
    std::unique_ptr<ScreenEffect> effect;
    u32 now = 0;
};

void BenchCrossFade(benchmark::State& state, const std::string& name) {
    FadeScene scene(name);
    std::vector<u32> from(static_cast<size_t>(kW) * kH, 0x80402010u), to(from.size());
    bench::RunWithRatio(
        state, [&] { scene.Frame(); },
        [&] { std::memcpy(to.data(), from.data(), from.size() * 4); });
}

BENCHMARK_CAPTURE(BenchCrossFade, CrossFade, std::string("CrossFade"))->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchCrossFade, CrossFade2, std::string("CrossFade2"))->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
