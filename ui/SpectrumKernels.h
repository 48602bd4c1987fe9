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

// cos and sin of 2 pi q / m for 0 <= q < m, read from the twiddle table level of an m-point
// complex transform (m / 2 doubles; odd steps are the mean of their neighbours scaled by the
// level's secant entry).
class TwiddleRotation {
  public:
    TwiddleRotation(int m, const double* level) : m_(m), level_(level) {}
    std::pair<double, double> operator()(int q) const;

  private:
    std::pair<double, double> FirstOctant(int q) const;
    int m_;
    const double* level_;
};

// Z[k] = sum over i of z[i] * exp(sign * 2 pi sqrt(-1) i k / m) on the m complex (re, im) pairs
// of a, in place and in natural order; m a power of two, sign -1 or +1. rotation(k, half) gives
// cos and sin of pi * k / half for 0 <= k < half.
template <typename Rotation>
void ComplexTransform(int m, double* a, double sign, const Rotation& rotation);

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

template <typename Rotation>
void ComplexTransform(int m, double* a, double sign, const Rotation& rotation) {
    BitReverse(m, a);
    for (int half = 1; half < m; half *= 2) {
        for (int k = 0; k < half; ++k) {
            const auto [wr, sine] = rotation(k, half);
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
    }
}

}  // namespace vosk::spectrum
