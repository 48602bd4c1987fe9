#include "ui/SpectrumKernels.h"

namespace vosk::spectrum {
std::pair<double, double> CosineRotation(int q, int nc, const double* c) {
    if (q >= 2 * nc) {  // lower half: mirror about the real axis
        const auto [cosine, sine] = CosineRotation(4 * nc - q, nc, c);
        return {cosine, -sine};
    }
    if (q > nc) {  // second quadrant: mirror about pi / 2
        const auto [cosine, sine] = CosineRotation(2 * nc - q, nc, c);
        return {-cosine, sine};
    }
    const int nch = nc / 2;
    if (q > nch) {  // second octant: mirror about pi / 4
        const auto [cosine, sine] = CosineRotation(nc - q, nc, c);
        return {sine, cosine};
    }
    if (q == 0) return {1.0, 0.0};
    if (q == nch) return {c[0], c[0]};
    return {2 * c[q], 2 * c[nc - q]};
}

// The level holds 1, cos(pi / 4), and then either cos and sin of one step (16 points) or the
// secant factor 0.5 / cos(one step) followed by cos and sin of every even step.
std::pair<double, double> TwiddleOctant::operator()(int q) const {
    if (q == 0) return {1.0, 0.0};
    if (8 * q == m_) return {level_[1], level_[1]};
    if (m_ == 16) return {level_[2], level_[3]};
    if (q % 2 == 0) return {level_[2 * q], level_[2 * q + 1]};
    const auto [c0, s0] = (*this)(q - 1);
    const auto [c1, s1] = (*this)(q + 1);
    return {level_[2] * (c0 + c1), level_[2] * (s0 + s1)};
}

void BitReverse(int m, double* a) {
    int j = 0;  // i with its bits reversed, counted along
    for (int i = 0; i < m; ++i) {
        if (i < j) {
            std::swap(a[2 * i], a[2 * j]);
            std::swap(a[2 * i + 1], a[2 * j + 1]);
        }
        int mask = m >> 1;
        while (mask > 0 && (j & mask)) {
            j ^= mask;
            mask >>= 1;
        }
        j |= mask;
    }
}

// With Z the complex spectrum of z[j] = a[2j] + i a[2j + 1] (N = n / 2 points) and W = exp(-2 pi
// i / n), the spectrum of the n reals is X[k] = E[k] + W^k O[k], E[k] = (Z[k] + conj Z[N - k]) / 2,
// O[k] = -i (Z[k] - conj Z[N - k]) / 2; X[N - k] = conj(E[k] - W^k O[k]). Stored as a[2k] = Re,
// a[2k + 1] = -Im (the sine sum), a[0] = X[0], a[1] = X[N]. X[N / 2] needs no change.
void RealForwardPass(int n, double* a, int nc, const double* c) {
    const int half = n / 2;
    const int stride = 4 * nc / n;
    for (int k = 1; 2 * k < half; ++k) {
        const int j = half - k;
        const double er = (a[2 * k] + a[2 * j]) / 2;
        const double ei = (a[2 * k + 1] - a[2 * j + 1]) / 2;
        const double orr = (a[2 * k + 1] + a[2 * j + 1]) / 2;
        const double oi = (a[2 * j] - a[2 * k]) / 2;
        const auto [cs, sn] = CosineRotation(k * stride, nc, c);
        const double tr = cs * orr + sn * oi;
        const double ti = cs * oi - sn * orr;
        a[2 * k] = er + tr;
        a[2 * k + 1] = -(ei + ti);
        a[2 * j] = er - tr;
        a[2 * j + 1] = ei - ti;
    }
    const double r0 = a[0];
    a[0] = r0 + a[1];
    a[1] = r0 - a[1];
}

// The inverse of the split above: Z[k] = E[k] + i O[k] with E[k] = (X[k] + conj X[N - k]) / 2 and
// O[k] = (X[k] - conj X[N - k]) conj(W^k) / 2, left for a complex transform of sign +1.
void RealBackwardPass(int n, double* a, int nc, const double* c) {
    const int half = n / 2;
    const int stride = 4 * nc / n;
    for (int k = 1; 2 * k < half; ++k) {
        const int j = half - k;
        const double er = (a[2 * k] + a[2 * j]) / 2;
        const double ei = (a[2 * j + 1] - a[2 * k + 1]) / 2;
        const double dr = (a[2 * k] - a[2 * j]) / 2;
        const double di = -(a[2 * k + 1] + a[2 * j + 1]) / 2;
        const auto [cs, sn] = CosineRotation(k * stride, nc, c);
        const double orr = dr * cs - di * sn;
        const double oi = dr * sn + di * cs;
        a[2 * k] = er - oi;
        a[2 * k + 1] = ei + orr;
        a[2 * j] = er + oi;
        a[2 * j + 1] = orr - ei;
    }
    const double r0 = a[0];
    a[0] = (r0 + a[1]) / 2;
    a[1] = (r0 - a[1]) / 2;
}

}  // namespace vosk::spectrum
