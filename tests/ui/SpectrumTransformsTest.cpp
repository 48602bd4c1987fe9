// The level meter's sine transform: known answers and agreement with the direct sum.
#include "ui/SpectrumTransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace vosk {
namespace {

constexpr int kN = kSineTransformLength;
// Sums of 4096 terms of magnitude up to 1 in 64-bit floating point.
constexpr double kTolerance = 1e-9;

// k runs 1..kN, and the k = kN sum, that of x_j * (-1)^j, is stored at index 0, since k = 0 would
// give all zeros.
std::vector<double> DirectSineSum(const std::vector<double>& x) {
    std::vector<double> out(kN);
    for (int k = 1; k <= kN; ++k) {
        double sum = 0;
        for (int j = 0; j < kN; ++j) sum += x[j] * std::sin(std::numbers::pi * (j + 0.5) * k / kN);
        out[k % kN] = sum;
    }
    return out;
}

// ip_ and w_ start zeroed. A temporary Transform() gets fresh tables, while one kept instance
// reuses them between calls.
class Transform {
  public:
    std::vector<double> operator()(std::vector<double> x) {
        SineTransform4096(x.data(), ip_.data(), w_.data());
        return x;
    }
    const SpectrumIndexTable& ip() const { return ip_; }

  private:
    SpectrumIndexTable ip_{};
    SpectrumTable w_{};
};

std::vector<double> Input(const std::function<double(int)>& f) {
    std::vector<double> x(kN);
    for (int j = 0; j < kN; ++j) x[j] = f(j);
    return x;
}

// The basis sine for index k0, so its transform is the sum of sin squared, kN / 2 = 2048, at k0
// and zero elsewhere. The alternating case instead lands kN = 4096 at index 0.
double Tone(int j, int k0) {
    return std::sin(std::numbers::pi * (j + 0.5) * k0 / kN);
}

struct KnownAnswer {
    std::string name;
    std::function<double(int)> input;
    int peak;  // index holding `height`; every other value is near 0 (-1: all near 0)
    double height;
};

TEST(SpectrumTransformsTest, KnownInputsGiveTheirSinglePeak) {
    const std::vector<KnownAnswer> cases = {
        {"zero", [](int) { return 0.0; }, -1, 0},
        {"alternating", [](int j) { return j % 2 ? -1.0 : 1.0; }, 0, 4096},
        {"tone 1", [](int j) { return Tone(j, 1); }, 1, 2048},
        {"tone 5", [](int j) { return Tone(j, 5); }, 5, 2048},
        {"tone 2048", [](int j) { return Tone(j, 2048); }, 2048, 2048},
        {"tone 4095", [](int j) { return Tone(j, 4095); }, 4095, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> a = Transform()(Input(c.input));
        for (int k = 0; k < kN; ++k)
            ASSERT_NEAR(a[k], k == c.peak ? c.height : 0.0, kTolerance) << "k=" << k;
    }
}

TEST(SpectrumTransformsTest, MatchesTheDirectSumOnRandomInput) {
    // Different seeds give different random inputs. Each is checked at every index against the
    // slow direct sum.
    const std::vector<unsigned> seeds = {1, 23, 4096};
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> sample(-1, 1);
        const std::vector<double> x = Input([&](int) { return sample(random); });
        const std::vector<double> expected = DirectSineSum(x);
        const std::vector<double> a = Transform()(x);
        for (int k = 0; k < kN; ++k) ASSERT_NEAR(a[k], expected[k], kTolerance) << "k=" << k;
    }
}

TEST(SpectrumTransformsTest, ASecondCallReusesTheTablesAndRepeatsTheResult) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> sample(-1, 1);
    const std::vector<double> x = Input([&](int) { return sample(random); });
    Transform transform;
    const std::vector<double> first = transform(x);
    const SpectrumIndexTable built = transform.ip();
    // After the first call the index table records kN / 4 and kN in its first two entries. The
    // second call must leave it unchanged and give the same output exactly, since EXPECT_EQ
    // compares vectors element for element.
    EXPECT_EQ(built[0], kN / 4);
    EXPECT_EQ(built[1], kN);
    EXPECT_EQ(transform(x), first);
    EXPECT_EQ(transform.ip(), built);
}

}  // namespace
}  // namespace vosk
