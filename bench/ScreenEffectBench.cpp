// One frame of each screen effect (its update and drawing into the effect layer) against memcpy
// of one 1024 x 640 32-bit frame, reported as x_reference (effect time / memcpy time).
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
#include "stage/effects/SEBreath.h"
#include "stage/effects/SECutin.h"
#include "stage/effects/ScreenEffect.h"
#include "tests/stage/EffectLayerRig.h"

namespace vosk {
namespace {

// Flake pictures of 12, 20 and 28 pixels with a soft edge, as the game's are.
// The breath puff is 256 pixels, the crossing lamps fill their places.
bool LoadFlake(ImageSurface* surface, const std::string& name) {
    const char size = name.empty() ? 'S' : name[name.size() - 5];
    const i32 side = name == "breath.png"        ? 256
                     : name.starts_with("cross") ? 180
                     : size == 'S'               ? 12
                     : size == 'M'               ? 20
                                                 : 28;
    VOSK_BENCH_REQUIRE(surface->Create(side, side, 32));
    for (i32 y = 0; y < side; ++y)
        for (i32 x = 0; x < side; ++x) {
            const u32 alpha = static_cast<u32>(255 * (x + y) / (2 * side));
            *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) = (alpha << 24) | 0xFFFFFFu;
        }
    return true;
}

struct EffectScene : efftest::EffectLayerRig {
    explicit EffectScene(const EffectRequest& request) {
        LendTo(services);
        services.random = &random;
        services.loadPicture = [](ImageSurface* s, const std::string& n, bool) {
            return LoadFlake(s, n);
        };
        // A cut-in of 600 x 300 pixels, a wide picture of two screens and a bit.
        services.loadBackground = [](ImageSurface* s, const std::string& n) {
            const bool wide = n == "wide.png";
            VOSK_BENCH_REQUIRE(s->Create(wide ? 2300 : 600, wide ? 800 : 300, 32));
            s->Fill(nullptr, 0x406080, 255);
            return true;
        };
        effect = MakeScreenEffect(request, services);
        // Past the fade-in, every particle moving; a cut-in runs to its end.
        for (u32 i = 0; i < 300 && !effect->IsFinished(); ++i) Frame();
    }
    void Frame() {
        effect->Update(now += 10);  // rain draws at most every 10 ticks
        dirty.Clear();
    }

    CrtRandom random{5};
    EffectServices services;
    std::unique_ptr<ScreenEffect> effect;
    u32 now = 0;
};

// Breath from one speaking mouth asking for a puff every frame: at one puff a frame the queue
// holds its most, 32 puffs of up to 256 x 256 pixels.
void BenchBreath(benchmark::State& state) {
    EffectScene scene({"Breath", "", -1, -1, -1});
    auto* breath = static_cast<SEBreath*>(scene.effect.get());
    const auto frame = [&] {
        breath->SetSource("mouth", 500, 250);
        breath->SetCenter("mouth", scene.now);
        scene.Frame();
    };
    for (int i = 0; i < 300; ++i) frame();
    std::vector<u32> from(1024 * 640, 0x80402010u), to(1024 * 640);
    bench::RunWithRatio(state, frame,
                        [&] { std::memcpy(to.data(), from.data(), from.size() * 4); });
}
BENCHMARK(BenchBreath)->MinTime(bench::kMinTime);

// A whole cut-in, slid in, held for no time and slid out, against as many frame copies.
void BenchCutin(benchmark::State& state) {
    const EffectRequest request{"Cutin", "face.png", 0, 120, -1};
    i32 frames = 0;
    {
        EffectScene scene(request);
        frames = static_cast<i32>(scene.now / 10);
    }
    std::vector<u32> from(1024 * 640, 0x80402010u), to(1024 * 640);
    bench::RunWithRatio(
        state, [&] { EffectScene scene(request); },
        [&] {
            for (i32 i = 0; i < frames; ++i) std::memcpy(to.data(), from.data(), from.size() * 4);
        });
    state.counters["frames"] = frames;
}
BENCHMARK(BenchCutin)->MinTime(bench::kMinTime);

void BenchEffect(benchmark::State& state, const EffectRequest& request) {
    EffectScene scene(request);
    std::vector<u32> from(1024 * 640, 0x80402010u), to(1024 * 640);
    bench::RunWithRatio(
        state, [&] { scene.Frame(); },
        [&] { std::memcpy(to.data(), from.data(), from.size() * 4); });
}

BENCHMARK_CAPTURE(BenchEffect, Snow, EffectRequest{"Snow", "", -1, -1, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Sakura, EffectRequest{"Sakura", "", -1, -1, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Rain, EffectRequest{"Rain", "", -1, -1, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, RainH, EffectRequest{"RainH", "", -1, -1, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Firefly, EffectRequest{"Firefly", "snow", 30, 300, 0})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Snow2Clearing, EffectRequest{"Snow2", "snow", 60, -3, 0})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Snow2Trails, EffectRequest{"Snow2", "snow", 60, 3, 0})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Snow2H, EffectRequest{"Snow2H", "snow", 60, -3, 0})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, SnowH, EffectRequest{"SnowH", "", -1, -1, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Crossing, EffectRequest{"Crossing", "", -1, -1, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, WScroll, EffectRequest{"WScroll", "wide.png", 300, 25, -1})
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchEffect, Snow2HR, EffectRequest{"Snow2HR", "snow", 60, -3, 0})
    ->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
