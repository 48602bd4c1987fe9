// One drawn step of each screen transition kind at 1024x640 (argument: the kind), stepping
// through the whole transition in about fifty steps and starting it again at its end, beside
// memcpy of one frame timed in the same run. x_reference = step time / memcpy time. The cross
// fade is timed again with its pictures on the device, as Direct3D presentation keeps them.
//
// The pictures are varied opaque noise and the rule image a smooth gradient with noise, so that
// the fades blend every pixel and the rule wipe takes a band of them on each step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/ScreenTransition.h"
#include "tests/graphics/DeviceTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ImageSurface::kScreenWidth, kH = ImageSurface::kScreenHeight;

void Noise(ImageSurface& s, u32 seed) {
    VOSK_BENCH_REQUIRE(s.Create(kW, kH, 32));
    std::mt19937 rng(seed);
    for (i32 y = 0; y < kH; ++y)
        for (i32 x = 0; x < kW; ++x) {
            const u32 p = 0xFF000000u | (rng() & 0x00FFFFFFu);
            std::memcpy(s.PixelAddress(x, y), &p, 4);
        }
}

void Gradient(ImageSurface& s) {
    VOSK_BENCH_REQUIRE(s.Create(kW, kH, 8));
    std::mt19937 rng(5);
    for (i32 y = 0; y < kH; ++y)
        for (i32 x = 0; x < kW; ++x)
            *s.PixelAddress(x, y) = static_cast<u8>((x * 200 / kW + y * 55 / kH + rng() % 8) & 255);
}

// Progress units from start to end of each kind (the tile kinds' longest pattern).
u32 Length(i32 kind) {
    constexpr u32 kLengths[] = {256,   512,   400,   12000, 12000, 12000, 12000,
                                12000, 21000, 21000, 12000, 12000, 12000, 12000,
                                1024,  1024,  640,   1024,  256};
    return kLengths[kind];
}

class TransitionRun {
  public:
    explicit TransitionRun(i32 kind) : kind_(kind), stride_(std::max<u32>(1, Length(kind) / 50)) {
        Noise(from_, 1);
        Noise(to_, 2);
        VOSK_BENCH_REQUIRE(output_.CopyFrom(&from_));
        Gradient(transition_.Rule());
        transition_.SetPictures(&from_, &to_, &output_);
        TransitionHost host;
        host.ticks = [this] { return ticks_; };
        host.rand = [this] { return static_cast<i32>(rng_() & 0x7FFF); };
        transition_.SetHost(std::move(host));
        transition_.SetKind(kind);
        transition_.SetSpeed(10);
        Restart();
    }

    void Step() {
        ticks_ += stride_;
        if (!transition_.RunStep(false)) Restart();
    }

  private:
    void Restart() {
        ticks_ = 0;
        VOSK_BENCH_REQUIRE(transition_.Start());
    }

    i32 kind_;
    u32 stride_;
    u32 ticks_ = 0;
    std::mt19937 rng_{9};
    ImageSurface from_, to_, output_;
    ScreenTransition transition_;
};

void BM_TransitionStep(benchmark::State& state) {
    TransitionRun run(static_cast<i32>(state.range(0)));
    std::vector<u8> source(static_cast<size_t>(kW) * kH * 4, 1), target(source.size());
    bench::RunWithRatio(
        state, [&] { run.Step(); },
        [&] {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::DoNotOptimize(target.data());
        });
}
BENCHMARK(BM_TransitionStep)
    ->DenseRange(0, ScreenTransition::kKindCount - 1)
    ->MinTime(bench::kMinTime);

// The cross fade in Direct3D presentation mode: the three pictures live on the device and each
// step is mixed there.
void BM_CrossFadeStepOnDevice(benchmark::State& state) {
    devicetest::ScopedDeviceSurfaces devices;
    TransitionRun run(0);
    std::vector<u8> source(static_cast<size_t>(kW) * kH * 4, 1), target(source.size());
    bench::RunWithRatio(
        state, [&] { run.Step(); },
        [&] {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::DoNotOptimize(target.data());
        });
}
BENCHMARK(BM_CrossFadeStepOnDevice)->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
