// The transforms offered beside the level meter's sine transform, built on the same complex
// transform and tables. The cosine transforms come from the sine transform: with every other
// input negated its outputs appear in reverse order, and the symmetric and antisymmetric
// transforms split into a half-length transform of their own kind and a half-length inverse
// cosine or sine transform.
#include <algorithm>

#include "ui/SpectrumKernels.h"
#include "ui/SpectrumTransforms.h"

namespace vosk {
namespace {

// Builds the twiddle part for nw doubles and the cosine part for nc when ip records less.
void EnsureTables(int nw, int nc, i32* ip, double* w) {
    if (ip[0] < nw) MakeTwiddleTable(nw, ip, w);
    if (ip[1] < nc) {
        ip[1] = nc;
        MakeCosineTable(nc, w + ip[0]);
    }
}

// The twiddle level of an m-point complex transform inside a table built for ip[0] doubles.
void ComplexWithTwiddles(int m, double sign, double* a, const i32* ip, const double* w) {
    const spectrum::TwiddleOctant level(m, w + ip[0] - m / 2);
    spectrum::ComplexTransform(
        m, a, sign, [&level, m](int k, int half) { return level(k * (m / (2 * half))); });
}

void NegateOdd(int n, double* a) {
    for (int j = 1; j < n; j += 2) a[j] = -a[j];
}

void CosineWithTables(int n, int sign, double* a, const i32* ip, const double* w) {
    const double* c = w + ip[0];
    if (sign < 0) {
        NegateOdd(n, a);
        spectrum::SineTransform(n, -1, a, ip[1], c);
        std::reverse(a + 1, a + n);
    } else {
        std::reverse(a + 1, a + n);
        spectrum::SineTransform(n, 1, a, ip[1], c);
        NegateOdd(n, a);
    }
}

// Odd outputs in a[0 .. half - 1], even outputs in even[0 .. evenCount - 1]: interleaved into a.
// Spreading the odd ones from the top down never overwrites one not yet moved.
void Interleave(int half, double* a, const double* even, int evenCount) {
    for (int k = half - 1; k >= 0; --k) a[2 * k + 1] = a[k];
    for (int k = 0; k < evenCount; ++k) a[2 * k] = even[k];
}

// The even outputs are the same transform of a[j] + a[n - j] at half the length, the odd ones
// the inverse cosine transform of a[j] - a[n - j]; the upper half of a is free work space for
// the recursion by then.
void SymmetricCosine(int n, double* a, double* t, const i32* ip, const double* w) {
    if (n == 2) {
        const double a0 = a[0], a1 = a[1], a2 = a[2];
        a[0] = a0 + a1 + a2;
        a[1] = a0 - a2;
        a[2] = a0 - a1 + a2;
        return;
    }
    const int half = n / 2;
    t[0] = a[0] + a[n];
    t[half] = a[half];
    for (int j = 1; j < half; ++j) t[j] = a[j] + a[n - j];
    for (int j = 0; j < half; ++j) a[j] -= a[n - j];
    CosineWithTables(half, 1, a, ip, w);
    SymmetricCosine(half, t, a + half, ip, w);
    Interleave(half, a, t, half + 1);
}

// The even outputs are the same transform of a[j] - a[n - j], the odd ones the inverse sine
// transform of a[j] + a[n - j] with the middle value a[n / 2] taken once.
void AntisymmetricSine(int n, double* a, double* t, const i32* ip, const double* w) {
    const int half = n / 2;
    if (n == 2) {
        a[0] = 0;
        return;
    }
    t[0] = 0;
    for (int j = 1; j < half; ++j) t[j] = a[j] - a[n - j];
    for (int j = 1; j < half; ++j) a[j] += a[n - j];
    a[0] = a[half];
    spectrum::SineTransform(half, 1, a, ip[1], w + ip[0]);
    AntisymmetricSine(half, t, a + half, ip, w);
    Interleave(half, a, t, half);
    a[0] = 0;
}

}  // namespace

void ComplexFourierTransform(int n, int sign, double* a, i32* ip, double* w) {
    if (n < 4) return;
    EnsureTables(n / 4, 0, ip, w);
    ComplexWithTwiddles(n / 2, sign >= 0 ? 1.0 : -1.0, a, ip, w);
}

void RealFourierTransform(int n, int sign, double* a, i32* ip, double* w) {
    if (n < 2) return;
    EnsureTables(n / 4, n / 4, ip, w);
    const double* c = w + ip[0];
    if (sign >= 0) {
        ComplexWithTwiddles(n / 2, -1.0, a, ip, w);
        spectrum::RealForwardPass(n, a, ip[1], c);
    } else {
        spectrum::RealBackwardPass(n, a, ip[1], c);
        ComplexWithTwiddles(n / 2, 1.0, a, ip, w);
    }
}

void CosineTransform(int n, int sign, double* a, i32* ip, double* w) {
    if (n < 2) return;
    EnsureTables(n / 4, n, ip, w);
    CosineWithTables(n, sign, a, ip, w);
}

void SymmetricCosineTransform(int n, double* a, double* t, i32* ip, double* w) {
    if (n < 2) return;
    EnsureTables(n / 8, n / 2, ip, w);
    SymmetricCosine(n, a, t, ip, w);
}

void AntisymmetricSineTransform(int n, double* a, double* t, i32* ip, double* w) {
    if (n < 2) return;
    EnsureTables(n / 8, n / 2, ip, w);
    AntisymmetricSine(n, a, t, ip, w);
}

}  // namespace vosk
