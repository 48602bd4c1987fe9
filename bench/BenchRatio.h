#pragma once
// Reports a benchmark's time per iteration as a ratio to a reference measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vosk::bench {

// Median wall time of `runs` calls of `work`, in seconds.
template <typename Work>
double MedianSeconds(Work&& work, int runs = 7) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[runs / 2];
}

// Runs `work` under the benchmark's loop, then sets the counter "x_reference": the median time
// of `work` divided by the median time of `reference`, both measured here.
template <typename Work, typename Reference>
void RunWithRatio(benchmark::State& state, Work&& work, Reference&& reference) {
    for (auto _ : state) work();
    // The loop's timer has stopped: the comparison runs outside the reported time.
    const double subject = MedianSeconds(work);
    const double base = MedianSeconds(reference);
    state.counters["x_reference"] = base > 0 ? subject / base : 0;
}

}  // namespace vosk::bench
