// Presenting the 1024x640 picture in a larger window with the software 2x2 stretch, beside memcpy
// of the output's bytes timed in the same run (the goal: x_memcpy of 2 or less). The stretch
// runs on the active layer of the pixel routines ("VOSK_SIMD").
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "graphics/pixels/SoftStretch.h"

namespace vosk {
namespace {

constexpr i32 kSourceWidth = 1024;
constexpr i32 kSourceHeight = 640;

void BM_SoftStretch_vs_Memcpy(benchmark::State& state) {
    const auto width = static_cast<i32>(state.range(0));
    const auto height = static_cast<i32>(state.range(1));
    // Made once, as the display keeps it while the sizes stay.
    const SoftStretch softStretch(kSourceWidth, kSourceHeight, width, height);
    std::vector<u32> source(static_cast<size_t>(kSourceWidth) * kSourceHeight);
    std::mt19937 rng(11);
    for (u32& p : source) p = rng();
    std::vector<u32> target(static_cast<size_t>(width) * height), copy(target.size(), 1);
    const auto stretch = [&] {
        softStretch.Run(reinterpret_cast<const u8*>(source.data()), kSourceWidth * 4,
                        reinterpret_cast<u8*>(target.data()), width * 4, {0, 0, width, height});
        benchmark::DoNotOptimize(target.data());
    };
    const auto memcpyOutput = [&] {
        std::memcpy(target.data(), copy.data(), target.size() * 4);
        benchmark::DoNotOptimize(target.data());
    };
    bench::RunWithRatio(state, stretch, memcpyOutput);
    state.counters["x_memcpy"] = state.counters["x_reference"];
    state.counters["Gpix/s"] = benchmark::Counter(static_cast<double>(target.size()) * 1e-9,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SoftStretch_vs_Memcpy)
    ->Args({1280, 800})
    ->Args({1920, 1200})
    ->Args({3840, 2400})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
