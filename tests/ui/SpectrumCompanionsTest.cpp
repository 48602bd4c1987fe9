// The transforms offered beside the level meter's sine transform: each against its defining sum
// on random input at several lengths, their known answers, and tables shared between lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "ui/SpectrumTransforms.h"

namespace vosk {
namespace {

constexpr double kPi = std::numbers::pi;
// Sums of up to 4096 terms of magnitude up to 1 in 64-bit floating point.
constexpr double kTolerance = 1e-9;

using Values = std::vector<double>;

// Seeded, so each length or seed gives the same input on every run; values lie in [-1, 1), which
// keeps the sums within the magnitudes kTolerance allows for.
Values RandomValues(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> sample(-1, 1);
    Values x(count);
    for (double& v : x) v = sample(random);
    return x;
}

// Work tables large enough for every length of these tests, shared between calls.
struct Tables {
    // Both tables start zeroed and cover the largest length used here (2048).
    // OneTableServesLengthsInAnyOrder hands one instance to every call, so whatever a transform
    // leaves in them for one length must still serve the next.
    std::vector<i32> ip = std::vector<i32>(2 + 64, 0);
    Values w = Values(8192, 0.0);
};

// What a transform makes of its input, by the direct sums of its definition.
Values DirectComplex(const Values& x, int sign) {
    // x holds m = n / 2 complex values as interleaved (re, im) pairs, and out[k] = sum of x_j *
    // exp(sign * 2 pi i j k / m). For example, n = 8 gives four complex points.
    const int m = static_cast<int>(x.size()) / 2;
    Values out(x.size());
    for (int k = 0; k < m; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < m; ++j) {
            const double angle = sign * 2 * kPi * j * k / m;
            re += x[2 * j] * std::cos(angle) - x[2 * j + 1] * std::sin(angle);
            im += x[2 * j] * std::sin(angle) + x[2 * j + 1] * std::cos(angle);
        }
        out[2 * k] = re;
        out[2 * k + 1] = im;
    }
    return out;
}

// Packed real layout: for 1 <= k < n/2 the pair (2k, 2k+1) holds the cosine and sine sums. The
// imaginary parts at k = 0 and k = n/2 are always zero, so out[0] holds the plain sum and out[1]
// holds the sum of x_j * (-1)^j. For n = 4, out[1] = x0 - x1 + x2 - x3.
Values DirectReal(const Values& x) {
    const int n = static_cast<int>(x.size());
    Values out(n);
    auto sum = [&](int k, double (*f)(double)) {
        double s = 0;
        for (int j = 0; j < n; ++j) s += x[j] * f(2 * kPi * j * k / n);
        return s;
    };
    for (int k = 1; k < n / 2; ++k) {
        out[2 * k] = sum(k, std::cos);
        out[2 * k + 1] = sum(k, std::sin);
    }
    out[0] = sum(0, std::cos);
    out[1] = sum(n / 2, std::cos);
    return out;
}

// With sign < 0 the input is sampled at half steps, (j + 0.5) * k, which is the DCT-II form. With
// sign > 0 the half step moves to k, which is the DCT-III form. In both, x[0] gets full weight.
Values DirectCosine(const Values& x, int sign) {
    const int n = static_cast<int>(x.size());
    Values out(n);
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < n; ++j)
            out[k] += x[j] * (sign < 0 ? std::cos(kPi * (j + 0.5) * k / n)
                                       : std::cos(kPi * j * (k + 0.5) / n));
    }
    return out;
}

// Takes n + 1 values and runs j and k over 0..n inclusive, so both endpoints carry full weight.
Values DirectSymmetricCosine(const Values& x) {
    const int n = static_cast<int>(x.size()) - 1;
    Values out(n + 1);
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j) out[k] += x[j] * std::cos(kPi * j * k / n);
    return out;
}

// j and k run from 1 to n - 1, so x[0] never contributes and out[0] stays zero.
Values DirectAntisymmetricSine(const Values& x) {
    const int n = static_cast<int>(x.size());
    Values out(n);
    for (int k = 1; k < n; ++k)
        for (int j = 1; j < n; ++j) out[k] += x[j] * std::sin(kPi * j * k / n);
    return out;
}

// ASSERT_NEAR leaves this helper at the first mismatch, so a wrong length reports one index, not
// thousands.
void ExpectNear(const Values& actual, const Values& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
        ASSERT_NEAR(actual[k], expected[k], kTolerance) << "k=" << k;
}

// Pairs a transform call with its direct sum. `extra` sizes the input above n.
struct Companion {
    std::string name;
    int extra;  // values beyond n (the symmetric transform takes n + 1)
    std::function<void(int n, Values& a, Tables& tables)> run;
    std::function<Values(const Values&)> direct;
};

// Seven entries: complex and cosine for each sign, then real (forward only), symmetric cosine and
// antisymmetric sine.
std::vector<Companion> Companions() {
    std::vector<Companion> list;
    for (const int sign : {1, -1}) {
        const std::string s = sign > 0 ? "+" : "-";
        list.push_back({"complex" + s, 0,
                        [sign](int n, Values& a, Tables& t) {
                            ComplexFourierTransform(n, sign, a.data(), t.ip.data(), t.w.data());
                        },
                        [sign](const Values& x) { return DirectComplex(x, sign); }});
        list.push_back({"cosine" + s, 0,
                        [sign](int n, Values& a, Tables& t) {
                            CosineTransform(n, sign, a.data(), t.ip.data(), t.w.data());
                        },
                        [sign](const Values& x) { return DirectCosine(x, sign); }});
    }
    list.push_back({"real", 0,
                    [](int n, Values& a, Tables& t) {
                        RealFourierTransform(n, 1, a.data(), t.ip.data(), t.w.data());
                    },
                    DirectReal});
    list.push_back({"symmetric cosine", 1,
                    [](int n, Values& a, Tables& t) {
                        // The scratch array is made for each call and is not part of the shared
                        // Tables.
                        Values work(n / 2 + 1);
                        SymmetricCosineTransform(n, a.data(), work.data(), t.ip.data(), t.w.data());
                    },
                    DirectSymmetricCosine});
    list.push_back({"antisymmetric sine", 0,
                    [](int n, Values& a, Tables& t) {
                        Values work(n / 2);
                        AntisymmetricSineTransform(n, a.data(), work.data(), t.ip.data(),
                                                   t.w.data());
                    },
                    [](const Values& x) {
                        // The transform's a[0] is compared with zero, so it must write 0 there
                        // whatever x[0] was.
                        Values out = DirectAntisymmetricSine(x);
                        out[0] = 0;
                        return out;
                    }});
    return list;
}

TEST(SpectrumCompanionsTest, EachMatchesItsDefiningSumAtSeveralLengths) {
    for (const Companion& companion : Companions()) {
        for (const int n : {2, 4, 8, 16, 32, 64, 512, 2048}) {
            // At n = 2 the complex transform would have a single complex value, so the complex
            // cases start at n = 4.
            if (companion.name.rfind("complex", 0) == 0 && n < 4) continue;
            SCOPED_TRACE(companion.name + " n=" + std::to_string(n));
            // Seeding with n gives each length its own fixed input. A fresh Tables each time means
            // every call starts from zeroed tables.
            const Values x = RandomValues(n + companion.extra, static_cast<unsigned>(n));
            Values a = x;
            Tables tables;
            companion.run(n, a, tables);
            ExpectNear(a, companion.direct(x));
        }
    }
}

TEST(SpectrumCompanionsTest, OneTableServesLengthsInAnyOrder) {
    Tables tables;
    for (const Companion& companion : Companions()) {
        // Lengths go up, down and up again, so tables first filled for 1024 must also answer 16,
        // 256, 2048 and 8.
        for (const int n : {1024, 16, 256, 2048, 8}) {
            SCOPED_TRACE(companion.name + " n=" + std::to_string(n));
            const Values x = RandomValues(n + companion.extra, 99);
            Values a = x;
            companion.run(n, a, tables);
            ExpectNear(a, companion.direct(x));
        }
    }
}

// Each forward transform followed by its inverse returns the input times n / 2. With n = 256 that
// is 128 for complex (m = 128 points), for the packed real transform, and for cosine.
TEST(SpectrumCompanionsTest, InversesGiveBackTheScaledInput) {
    constexpr int n = 256;
    const Values x = RandomValues(n, 5);
    Tables t;
    struct RoundTrip {
        std::string name;
        std::function<void(Values&)> there, back;
        double scale;
    };
    const std::vector<RoundTrip> trips = {
        {"complex",
         [&](Values& a) { ComplexFourierTransform(n, 1, a.data(), t.ip.data(), t.w.data()); },
         [&](Values& a) { ComplexFourierTransform(n, -1, a.data(), t.ip.data(), t.w.data()); },
         n / 2.0},
        {"real", [&](Values& a) { RealFourierTransform(n, 1, a.data(), t.ip.data(), t.w.data()); },
         [&](Values& a) { RealFourierTransform(n, -1, a.data(), t.ip.data(), t.w.data()); },
         n / 2.0},
        {"cosine",
         [&](Values& a) {
             CosineTransform(n, -1, a.data(), t.ip.data(), t.w.data());
             // Halving the DC term before the DCT-III makes the pair return exactly (n / 2) * x.
             // Without it, every output would be off by x-independent multiples of a[0].
             a[0] *= 0.5;
         },
         [&](Values& a) { CosineTransform(n, 1, a.data(), t.ip.data(), t.w.data()); }, n / 2.0},
    };
    for (const RoundTrip& trip : trips) {
        SCOPED_TRACE(trip.name);
        Values a = x;
        trip.there(a);
        trip.back(a);
        for (double& v : a) v /= trip.scale;
        ExpectNear(a, x);
    }
}

TEST(SpectrumCompanionsTest, KnownAnswers) {
    constexpr int n = 64;
    Tables t;
    // A constant gives everything to the first value of the cosine transform.
    Values a(n, 1.0);
    CosineTransform(n, -1, a.data(), t.ip.data(), t.w.data());
    Values expected(n, 0.0);
    // Constant input: the half-sample cosines cancel for every k > 0, and k = 0 sums 64 ones,
    // giving 64.
    expected[0] = n;
    ExpectNear(a, expected);
    // One complex tone lands in its bin: exp(2 pi i 3 j / 32) under sign -1.
    Values z(n);
    for (int j = 0; j < n / 2; ++j) {
        // Three cycles over 32 complex points. Multiplying by the sign -1 kernel leaves exp(0) at
        // k = 3, so bin 3's real part (index 6) gets 32 and every other value gets 0.
        z[2 * j] = std::cos(2 * kPi * 3 * j / (n / 2));
        z[2 * j + 1] = std::sin(2 * kPi * 3 * j / (n / 2));
    }
    ComplexFourierTransform(n, -1, z.data(), t.ip.data(), t.w.data());
    expected.assign(n, 0.0);
    expected[6] = n / 2;
    ExpectNear(z, expected);
    // The real transform of a cosine of 5 cycles: R[5] = n / 2.
    Values r(n);
    // The sum of cos squared over 64 points is 32 at k = 5, packed at index 10. The sine sum and
    // all other bins come to 0.
    for (int j = 0; j < n; ++j) r[j] = std::cos(2 * kPi * 5 * j / n);
    RealFourierTransform(n, 1, r.data(), t.ip.data(), t.w.data());
    expected.assign(n, 0.0);
    expected[10] = n / 2;
    ExpectNear(r, expected);
}

}  // namespace
}  // namespace vosk
