// The level meter's 4096-point sine transform against the direct O(n^2) sum of the same
// definition (its sines read from a table, so the reference counts multiply-adds, not sin calls).
// x_reference = transform time / direct-sum time.
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "ui/SpectrumTransforms.h"

namespace vosk {
namespace {

constexpr int kN = kSineTransformLength;

// sin(pi * (j + 1/2) * k / n) = sin(pi * ((2j + 1) * k mod 4n) / 2n).
class DirectSineSum {
  public:
    DirectSineSum() : sines_(4 * kN) {
        for (int i = 0; i < 4 * kN; ++i) sines_[i] = std::sin(std::numbers::pi * i / (2 * kN));
    }
    void operator()(const std::vector<double>& x, std::vector<double>& out) const {
        for (int k = 1; k <= kN; ++k) {
            double sum = 0;
            for (int j = 0; j < kN; ++j) sum += x[j] * sines_[((2 * j + 1) * k) & (4 * kN - 1)];
            out[k % kN] = sum;
        }
    }

  private:
    std::vector<double> sines_;
};

void BM_SineTransform4096(benchmark::State& state) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> sample(-1, 1);
    std::vector<double> input(kN);
    for (double& v : input) v = sample(random);
    std::vector<double> a(kN);
    std::vector<double> direct(kN);
    SpectrumIndexTable ip{};
    SpectrumTable w{};
    const DirectSineSum sum;
    bench::TurnOptions options;
    options.turns = 3;
    bench::RunWithRatio(
        state,
        [&] {
            a = input;
            SineTransform4096(a.data(), ip.data(), w.data());
            benchmark::DoNotOptimize(a.data());
        },
        [&] {
            sum(input, direct);
            benchmark::DoNotOptimize(direct.data());
        },
        options);
}
BENCHMARK(BM_SineTransform4096)->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
