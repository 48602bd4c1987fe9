// One frame of each wide scroll (its update, the near picture blended onto the far one over the
// whole screen, the stage's windows panned) against memcpy of one 1024 x 640 32-bit frame,
// reported as x_reference. The near picture is half-clear trees in the typical case and a
// half-transparent veil over every pixel in the worst. x_floor compares the frame with the least
// any such frame costs: a pass that reads both pictures' windows and writes their bitwise or,
// three streams to memcpy's two. WScroll2 in Direct3D presentation draws its strips on the
// render device: its frame, and each kind of strip, are set against the processor's in the same
// run.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"
#include "stage/effects/WideScroll.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/stage/EffectLayerRig.h"
#include "tests/stage/EmptyEffectStage.h"

namespace vosk {
namespace {

void Paint(ImageSurface& picture, i32 width, bool veil) {
    VOSK_BENCH_REQUIRE(picture.Create(width, 640, 32));
    for (i32 y = 0; y < 640; ++y)
        for (i32 x = 0; x < width; ++x) {
            const u32 alpha = veil ? 128u : (x / 40 + y / 40) % 2 ? 255u : 0u;
            *reinterpret_cast<u32*>(picture.PixelAddress(x, y)) =
                alpha << 24 | (static_cast<u32>(x * 7 + y) & 0xFFFFFFu);
        }
}

// A stage whose pictures are made once; the windows it is asked to pan cost nothing here (the
// stage's own renders are measured with the stage).
class BenchStage : public efftest::EmptyEffectStage {
  public:
    explicit BenchStage(bool veil) {
        Paint(far_, 2300, false);
        far_.MakeOpaque(nullptr);
        Paint(near_, 2048, veil);
    }
    std::string StagePictureName() const override { return "land.png"; }
    std::string FirstStandName() const override { return "trees.png"; }
    bool CopyStagePicture(ImageSurface* out) const override { return out->CopyFrom(&far_); }
    bool BuildStandPicture(const std::string&, ImageSurface* out) const override {
        return out->CopyFrom(&near_);
    }
    Point BackgroundSize() const override { return {1224, 840}; }
    Point ForegroundSize() const override { return {1124, 740}; }
    bool ForegroundBlends() const override { return true; }
    bool BackgroundShown() const override { return true; }
    bool ForegroundShown() const override { return true; }

    const ImageSurface& Far() const { return far_; }
    const ImageSurface& Near() const { return near_; }

  private:
    ImageSurface far_;
    ImageSurface near_;
};

// Both pictures' windows at places that move with the clock as the scroll's do, or-ed into the
// frame row by row.
void OrWindows(const BenchStage& stage, u32 now, u32* frame) {
    const ImageSurface& far = stage.Far();
    const ImageSurface& near = stage.Near();
    const i32 farX = static_cast<i32>(now / 10 % static_cast<u32>(far.GetWidth() - 1024));
    const i32 nearX = static_cast<i32>(now * 3 % static_cast<u32>(near.GetWidth() - 1024));
    for (i32 y = 0; y < 640; ++y) {
        const u8* a = far.PixelAddress(farX, y);
        const u8* b = near.PixelAddress(nearX, y);
        u8* to = reinterpret_cast<u8*>(frame + static_cast<size_t>(y) * 1024);
        // Whole vectors, so that the pass is as fast as the memory lets it be.
        using Vector = u32 __attribute__((vector_size(32)));
        for (size_t x = 0; x < 1024 * 4; x += sizeof(Vector)) {
            Vector p, q;
            std::memcpy(&p, a + x, sizeof p);
            std::memcpy(&q, b + x, sizeof q);
            p |= q;
            std::memcpy(to + x, &p, sizeof p);
        }
    }
    benchmark::DoNotOptimize(frame);
}

// One scroll over its own stage and effect layer, its first frames drawn. The pictures are made
// where the texture provider installed at construction keeps them: on the device with one, in
// memory without.
struct ScrollRun {
    ScrollRun(const EffectRequest& request, bool veil, d3dDevice* device) : stage(veil) {
        if (device) rig.layers.SetPresentMode(kPresentDevice, device);
        EffectServices services;
        rig.LendTo(services);
        services.stage = &stage;
        effect = MakeScreenEffect(request, services);
        VOSK_BENCH_REQUIRE(effect);
        for (int i = 0; i < 10; ++i) Frame();
    }
    // Every frame 10 ticks later: the pictures move by whole pixels each time.
    void Frame() {
        effect->Update(now += 10);
        rig.dirty.Clear();
    }

    BenchStage stage;
    efftest::EffectLayerRig rig;
    std::unique_ptr<ScreenEffect> effect;
    u32 now = 0;
};

void BenchWideScroll(benchmark::State& state, const EffectRequest& request, bool veil) {
    ScrollRun run(request, veil, nullptr);
    const auto frame = [&] { run.Frame(); };
    std::vector<u32> from(1024 * 640, 0x80402010u), to(1024 * 640);
    const auto copy = [&] { std::memcpy(to.data(), from.data(), from.size() * 4); };
    const auto floor = [&] { OrWindows(run.stage, run.now, to.data()); };
    for (auto _ : state) frame();
    const bench::TurnResult result = bench::TimeInTurns({frame, copy, floor});
    state.counters["x_reference"] = result.ratios[0];
    state.counters["x_floor"] = result.ratios[1];
}

// WScroll2's frame in device presentation, its strips drawn on the device, against the same
// frame drawn by the processor in memory (x_processor) and memcpy of a frame (x_reference);
// processor_x_reference is the processor frame over memcpy, from the same turns.
void BenchWideScrollOnDevice(benchmark::State& state, bool veil) {
    const EffectRequest request{"WScroll2", "", 300, 30, -1};
    ScrollRun processor(request, veil, nullptr);
    devicetest::ScopedDeviceSurfaces devices;
    ScrollRun device(request, veil, &devices.device);
    VOSK_BENCH_REQUIRE(device.effect && processor.effect);
    const auto onDevice = [&] { device.Frame(); };
    const auto inMemory = [&] { processor.Frame(); };
    std::vector<u32> from(1024 * 640, 0x80402010u), to(1024 * 640);
    const auto copy = [&] { std::memcpy(to.data(), from.data(), from.size() * 4); };
    for (auto _ : state) onDevice();
    const bench::TurnResult result = bench::TimeInTurns({onDevice, inMemory, copy});
    state.counters["x_processor"] = result.ratios[0];
    state.counters["x_reference"] = result.ratios[1];
    state.counters["processor_x_reference"] = result.seconds[1] / result.seconds[2];
}

// One screen-wide strip as the scrolls draw it (WideScroll::DrawStrip), at a column that moves
// on and wraps round the picture's edge: the near picture blended, or the far one copied, onto a
// destination drawn on the device, against the same strip drawn by the processor in memory
// (x_processor), drawn by the processor into a picture the device keeps and then sent up to the
// device as the composition does before it samples it (x_uploaded: the processor's path in
// Direct3D presentation), and memcpy of a frame (x_reference); processor_x_reference is the
// processor's strip in memory over memcpy, from the same turns.
void BenchStripOnDevice(benchmark::State& state, bool blend, bool veil) {
    BenchStage inMemory(veil);
    ImageSurface memoryTarget(1024, 640, 32);
    devicetest::ScopedDeviceSurfaces devices;
    BenchStage onDevice(veil);
    ImageSurface deviceTarget(1024, 640, 32), uploadedTarget(1024, 640, 32);
    deviceTarget.SetDirectFill(false);
    auto* uploaded = dynamic_cast<d3dSurface*>(uploadedTarget.CurrentTexture());
    VOSK_BENCH_REQUIRE(deviceTarget.DrawnOnDevice() && !memoryTarget.UsesTextures() && uploaded);
    const ImageSurface& deviceSource = blend ? onDevice.Near() : onDevice.Far();
    const ImageSurface& memorySource = blend ? inMemory.Near() : inMemory.Far();
    // Each side moves its own column by the same steps.
    i64 columns[3] = {};
    const auto device = [&] {
        WideScroll::DrawStrip(&deviceTarget, deviceSource, columns[0] += 37, blend);
    };
    const auto processor = [&] {
        WideScroll::DrawStrip(&memoryTarget, memorySource, columns[1] += 37, blend);
    };
    const auto processorUploaded = [&] {
        WideScroll::DrawStrip(&uploadedTarget, deviceSource, columns[2] += 37, blend);
        VOSK_BENCH_REQUIRE(uploaded->Sync());
    };
    std::vector<u32> from(1024 * 640, 0x80402010u), to(1024 * 640);
    const auto copy = [&] { std::memcpy(to.data(), from.data(), from.size() * 4); };
    // The first draws make the pictures' render targets and send them up.
    device();
    processor();
    processorUploaded();
    for (auto _ : state) device();
    const bench::TurnResult result =
        bench::TimeInTurns({device, processor, processorUploaded, copy});
    state.counters["x_processor"] = result.ratios[0];
    state.counters["x_uploaded"] = result.ratios[1];
    state.counters["x_reference"] = result.ratios[2];
    state.counters["processor_x_reference"] = result.seconds[1] / result.seconds[3];
}

BENCHMARK_CAPTURE(BenchWideScroll, WScroll2Trees, EffectRequest{"WScroll2", "", 300, 30, -1}, false)
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchWideScroll, WScroll2Veil, EffectRequest{"WScroll2", "", 300, 30, -1}, true)
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchWideScroll, WScroll3Trees, EffectRequest{"WScroll3", "", 300, 300, 30},
                  false)
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchWideScroll, WScroll3Veil, EffectRequest{"WScroll3", "", 300, 300, 30}, true)
    ->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchWideScrollOnDevice, WScroll2Trees, false)->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchWideScrollOnDevice, WScroll2Veil, true)->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchStripOnDevice, FarCopy, false, false)->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchStripOnDevice, NearTrees, true, false)->MinTime(bench::kMinTime);
BENCHMARK_CAPTURE(BenchStripOnDevice, NearVeil, true, true)->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
