// The level meter's 4096-point sine transform against FFTW's transform of the same definition
// (its real-to-real RODFT10, which computes 2 x S[k + 1]; planned with FFTW_MEASURE, in place)
// and against the direct O(n^2) sum (its sines read from a table, so the reference counts
// multiply-adds, not sin calls). x_fftw = transform time / FFTW time, x_reference = transform
// time / direct-sum time.
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#ifdef VOSK_HAVE_FFTW
#include <fftw3.h>
#endif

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

#ifdef VOSK_HAVE_FFTW
// FFTW's plan and buffer, freed with FFTW's own calls.
class FftwSineTransform {
  public:
    FftwSineTransform()
        : data_(static_cast<double*>(fftw_malloc(sizeof(double) * kN))),
          plan_(fftw_plan_r2r_1d(kN, data_, data_, FFTW_RODFT10, FFTW_MEASURE)) {}
    ~FftwSineTransform() {
        fftw_destroy_plan(plan_);
        fftw_free(data_);
    }
    FftwSineTransform(const FftwSineTransform&) = delete;
    FftwSineTransform& operator=(const FftwSineTransform&) = delete;

    void operator()(const std::vector<double>& x) {
        std::copy(x.begin(), x.end(), data_);
        fftw_execute(plan_);
        benchmark::DoNotOptimize(data_);
    }

  private:
    double* data_;
    fftw_plan plan_;
};
#endif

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
    const auto subject = [&] {
        a = input;
        SineTransform4096(a.data(), ip.data(), w.data());
        benchmark::DoNotOptimize(a.data());
    };
    const auto directSum = [&] {
        sum(input, direct);
        benchmark::DoNotOptimize(direct.data());
    };
    for (auto _ : state) subject();
    bench::TurnOptions options;
    options.turns = 5;
#ifdef VOSK_HAVE_FFTW
    FftwSineTransform fftw;
    const bench::TurnResult fast = bench::TimeInTurns({subject, [&] { fftw(input); }}, options);
    state.counters["x_fftw"] = fast.ratios[0];
#endif
    options.turns = 3;
    const bench::TurnResult slow = bench::TimeInTurns({subject, directSum}, options);
    state.counters["x_reference"] = slow.ratios[0];
}
BENCHMARK(BM_SineTransform4096)->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
