#pragma once
// The pieces every spectrum transform is built from: rotations read from the two work tables,
// one complex fast Fourier transform, and the passes that turn it into a real transform. Only
// the transforms of ui/SpectrumTransforms.h use them.
#include <utility>

#include "core/Types.h"

namespace vosk::spectrum {

// cos and sin of pi * q / (2 * nc) for 0 <= q < 4 * nc, read from the cosine table c of length
// nc, which holds the first octant only.
std::pair<double, double> CosineRotation(int q, int nc, const double* c);

// cos and sin of 2 pi q / m for 0 < q <= m / 8 (the first octant), read from the twiddle table
// level of an m-point complex transform (m / 2 doubles; odd steps are the mean of their
// neighbours scaled by the level's secant entry).
class TwiddleOctant {
  public:
    TwiddleOctant(int m, const double* level) : m_(m), level_(level) {}
    std::pair<double, double> operator()(int q) const;

  private:
    int m_;
    const double* level_;
};

// Z[k] = sum over i of z[i] * exp(sign * 2 pi sqrt(-1) i k / m) on the m complex (re, im) pairs
// of a, in place and in natural order; m a power of two, sign -1 or +1. octant(k, half) gives cos
// and sin of pi * k / half for 0 < k <= half / 4; the other three octants of each stage's
// twiddles follow from them by symmetry.
template <typename Octant>
void ComplexTransform(int m, double* a, double sign, const Octant& octant);

void BitReverse(int m, double* a);

// The sine transform of n values on the cosine table of length nc (at least n): sign -1 gives
// a[k] = S[k] (1 <= k < n), a[0] = S[n], S[k] = sum over j of x[j] sin(pi (j + 1/2) k / n);
// sign +1 the transposed sum a[k] = sum over j = 1 to n of A[j] sin(pi j (k + 1/2) / n) with
// A[j] = a[j] for j < n and A[n] = a[0].
void SineTransform(int n, int sign, double* a, int nc, const double* c);

// The real transform of n values on top of the complex one: the forward pass splits the n / 2
// point complex spectrum of the pairs (a[2j], a[2j + 1]) into the spectrum of the n reals; the
// backward pass undoes it before an inverse complex transform. Both use the cosine table of
// length nc (at least n / 4).
void RealForwardPass(int n, double* a, int nc, const double* c);
void RealBackwardPass(int n, double* a, int nc, const double* c);

// The butterflies of one stage that share the twiddle (wr, sine).
inline void StageButterflies(int m, int half, int k, double wr, double sine, double sign,
                             double* a) {
    const double wi = -sign * sine;
    for (int i = k; i < m; i += 2 * half) {
        double* x = a + 2 * i;
        double* y = a + 2 * (i + half);
        const double yr = wr * y[0] + wi * y[1];
        const double yi = wr * y[1] - wi * y[0];
        y[0] = x[0] - yr;
        y[1] = x[1] - yi;
        x[0] += yr;
        x[1] += yi;
    }
}

template <typename Octant>
void ComplexTransform(int m, double* a, double sign, const Octant& octant) {
    BitReverse(m, a);
    for (int half = 1; half < m; half *= 2) {
        StageButterflies(m, half, 0, 1.0, 0.0, sign, a);
        if (half == 1) continue;
        StageButterflies(m, half, half / 2, 0.0, 1.0, sign, a);
        // Angles t, pi/2 - t, pi/2 + t and pi - t from one look-up.
        for (int k = 1; 4 * k <= half; ++k) {
            const auto [c, s] = octant(k, half);
            const bool middle = 4 * k == half;
            StageButterflies(m, half, k, c, s, sign, a);
            if (!middle) StageButterflies(m, half, half / 2 - k, s, c, sign, a);
            StageButterflies(m, half, half / 2 + k, -s, c, sign, a);
            if (!middle) StageButterflies(m, half, half - k, -c, s, sign, a);
        }
    }
}

}  // namespace vosk::spectrum
