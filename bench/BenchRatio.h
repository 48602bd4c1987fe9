#pragma once
// Reports a benchmark's time as a ratio to a reference measured in the same run. The subject runs
// under the benchmark's loop (the reported time); afterwards subject and references take turns,
// a few runs each per turn, and each ratio is the median over the turns of subject time over
// reference time: a change of load during the run weighs on both sides of a turn alike. A
// reference is timed in those turns only, never in every iteration of the loop.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vosk::bench {

// The loops' minimum time: enough for stable medians, short enough that a whole run with five
// repetitions takes minutes.
inline constexpr double kMinTime = 0.05;

// Set-up steps whose failure would leave nothing worth timing end the run with their text.
#define VOSK_BENCH_REQUIRE(step)                                          \
    do {                                                                  \
        if (!(step)) {                                                    \
            std::fprintf(stderr, "benchmark set-up failed: %s\n", #step); \
            std::abort();                                                 \
        }                                                                 \
    } while (0)

// The processor time of the calling thread (the default: on a busy machine it does not count
// the time other programs hold the processor), of every thread of the process (for work spread
// over threads that wait on each other), or wall time.
enum class Clock { kThreadCpu, kProcessCpu, kWall };

inline double Now(Clock clock) {
    timespec t{};
    clock_gettime(clock == Clock::kThreadCpu    ? CLOCK_THREAD_CPUTIME_ID
                  : clock == Clock::kProcessCpu ? CLOCK_PROCESS_CPUTIME_ID
                                                : CLOCK_MONOTONIC,
                  &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Work>
double Seconds(Clock clock, Work&& work) {
    const double start = Now(clock);
    work();
    return Now(clock) - start;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

struct TurnOptions {
    Clock clock = Clock::kThreadCpu;
    int turns = 5;
    // Runs per side and turn grow until the subject's share of a turn takes this long, so that
    // short work is not lost in the clock's granularity.
    double minTurnSeconds = 2e-3;
    // Runs before every run of every side, untimed (e.g. restoring a destination).
    std::function<void()> reset;
};

struct TurnResult {
    std::vector<double> seconds;  // per side, the median time of one run
    std::vector<double> ratios;   // per reference (sides after the first), subject / reference
};

// sides[0] is the subject, the rest its references.
inline TurnResult TimeInTurns(const std::vector<std::function<void()>>& sides,
                              const TurnOptions& options = {}) {
    const auto timeRuns = [&options](const std::function<void()>& side, int runs) {
        double total = 0;
        for (int i = 0; i < runs; ++i) {
            if (options.reset) options.reset();
            total += Seconds(options.clock, side);
        }
        return total / runs;
    };
    const double once = std::max(timeRuns(sides[0], 1), 1e-9);
    const int runs =
        static_cast<int>(std::clamp(std::ceil(options.minTurnSeconds / once), 1.0, 1e4));
    std::vector<std::vector<double>> times(sides.size());
    std::vector<std::vector<double>> ratios(sides.size() - 1);
    for (int turn = 0; turn < options.turns; ++turn) {
        for (size_t s = 0; s < sides.size(); ++s) times[s].push_back(timeRuns(sides[s], runs));
        for (size_t r = 1; r < sides.size(); ++r)
            ratios[r - 1].push_back(times[r].back() > 0 ? times[0].back() / times[r].back() : 0);
    }
    TurnResult result;
    for (const auto& t : times) result.seconds.push_back(Median(t));
    for (const auto& r : ratios) result.ratios.push_back(Median(r));
    return result;
}

// Runs `work` under the benchmark's loop, then sets the counter "x_reference": subject time over
// reference time, taken in turns after the loop (outside the reported time).
template <typename Work, typename Reference>
void RunWithRatio(benchmark::State& state, Work&& work, Reference&& reference,
                  const TurnOptions& options = {}) {
    for (auto _ : state) work();
    const TurnResult result = TimeInTurns({work, reference}, options);
    state.counters["x_reference"] = result.ratios[0];
}

}  // namespace vosk::bench
