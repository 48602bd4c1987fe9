#include "ui/SpectrumTransforms.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace vosk {
namespace {

// Second and deeper levels of the twiddle table: each holds every other entry of the level above.
void FillTwiddleLevels(int nwh, double r, double* w) {
    int p0 = 0;
    while (nwh > 2) {
        const int p1 = p0 + nwh;
        nwh /= 2;
        w[p1] = 1;
        w[p1 + 1] = r;
        if (nwh == 4) {
            w[p1 + 2] = w[p0 + 4];
            w[p1 + 3] = w[p0 + 5];
        } else if (nwh > 4) {
            w[p1 + 2] = 0.5 / w[p0 + 4];
            w[p1 + 3] = 0.5 / w[p0 + 6];
            for (int j = 4; j < nwh; j += 4)
                for (int i = 0; i < 4; ++i) w[p1 + j + i] = w[p0 + 2 * j + i];
        }
        p0 = p1;
    }
}

// cos and sin of pi * q / (2 * nc) for 0 <= q < 2 * nc, read from the cosine table c, which
// holds the first octant only.
std::pair<double, double> Rotation(int q, int nc, const double* c) {
    const int nch = nc / 2;
    if (q > nc) {  // second quadrant: mirror about pi / 2
        const auto [cosine, sine] = Rotation(2 * nc - q, nc, c);
        return {-cosine, sine};
    }
    if (q > nch) {  // second octant: mirror about pi / 4
        const auto [cosine, sine] = Rotation(nc - q, nc, c);
        return {sine, cosine};
    }
    if (q == 0) return {1.0, 0.0};
    if (q == nch) return {c[0], c[0]};
    return {2 * c[q], 2 * c[nc - q]};
}

unsigned ReverseBits(unsigned value, int bits) {
    unsigned reversed = 0;
    for (int b = 0; b < bits; ++b, value >>= 1) reversed = (reversed << 1) | (value & 1);
    return reversed;
}

// Z[k] = sum over i of z[i] * exp(-2 pi sqrt(-1) i k / m) on m complex (re, im) pairs, m = n / 2
// a power of two, radix 2 in place; the twiddles come from the cosine table of length nc = n.
void ComplexTransformForward(int m, double* a, int nc, const double* c) {
    int bits = 0;
    while ((1 << bits) < m) ++bits;
    for (int i = 0; i < m; ++i) {
        const int r = static_cast<int>(ReverseBits(static_cast<unsigned>(i), bits));
        if (r > i) {
            std::swap(a[2 * i], a[2 * r]);
            std::swap(a[2 * i + 1], a[2 * r + 1]);
        }
    }
    for (int half = 1; half < m; half *= 2) {
        const int step = 2 * nc / half;  // pi * k / half = pi * (k * step) / (2 * nc)
        for (int k = 0; k < half; ++k) {
            const auto [wr, wi] = Rotation(k * step, nc, c);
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

void SinePrePass(int n, double* a) {
    const double xr = a[n - 1];
    for (int j = n - 2; j >= 2; j -= 2) {
        a[j + 1] = -a[j] - a[j - 1];
        a[j] -= a[j - 1];
    }
    a[1] = a[0] + xr;
    a[0] -= xr;
}

void RealBackwardPass(int n, double* a, int nc, const double* c) {
    const int m = n / 2;
    const int ks = 2 * nc / m;
    int kk = 0;
    for (int j = 2; j < m; j += 2) {
        const int k = n - j;
        kk += ks;
        const double wkr = 0.5 - c[nc - kk];
        const double wki = c[kk];
        const double xr = a[j] - a[k];
        const double xi = a[j + 1] + a[k + 1];
        const double yr = wkr * xr + wki * xi;
        const double yi = wkr * xi - wki * xr;
        a[j] -= yr;
        a[j + 1] -= yi;
        a[k] += yr;
        a[k + 1] -= yi;
    }
}

void SinePostPass(int n, double* a, int nc, const double* c) {
    const int m = n / 2;
    const int ks = nc / n;
    int kk = 0;
    for (int j = 1; j < m; ++j) {
        const int k = n - j;
        kk += ks;
        const double wkr = c[kk] - c[nc - kk];
        const double wki = c[kk] + c[nc - kk];
        const double xr = wki * a[k] - wkr * a[j];
        a[k] = wkr * a[k] + wki * a[j];
        a[j] = xr;
    }
    a[m] *= c[0];
}

}  // namespace

void MakeTwiddleTable(int nw, i32* ip, double* w) {
    ip[0] = nw;
    ip[1] = 1;
    if (nw <= 2) return;
    const int nwh = nw / 2;
    const double delta = std::atan(1.0) / nwh;
    const double r = std::cos(delta * nwh);
    w[0] = 1;
    w[1] = r;
    if (nwh == 4) {
        w[2] = std::cos(delta * 2);
        w[3] = std::sin(delta * 2);
    } else if (nwh > 4) {
        MakeBitReversalTable(nw, ip);
        w[2] = 0.5 / std::cos(delta * 2);
        w[3] = 0.5 / std::cos(delta * 6);
        for (int j = 4; j < nwh; j += 4) {
            w[j] = std::cos(delta * j);
            w[j + 1] = std::sin(delta * j);
            w[j + 2] = std::cos(3 * delta * j);
            w[j + 3] = -std::sin(3 * delta * j);
        }
    }
    FillTwiddleLevels(nwh, r, w);
}

void MakeBitReversalTable(int nw, i32* ip) {
    ip[2] = 0;
    ip[3] = 16;
    int m = 2;
    for (int l = nw; l > 32; l /= 4) {
        for (int j = m; j < 2 * m; ++j) {
            const i32 p = 4 * ip[j];
            ip[m + j] = p;
            ip[2 * m + j] = p + 16 * m;
        }
        m *= 2;
    }
}

void MakeCosineTable(int nc, double* c) {
    if (nc <= 1) return;
    const int nch = nc / 2;
    const double delta = std::atan(1.0) / nch;
    c[0] = std::cos(delta * nch);
    c[nch] = 0.5 * c[0];
    for (int j = 1; j < nch; ++j) {
        c[j] = 0.5 * std::cos(delta * j);
        c[nc - j] = 0.5 * std::sin(delta * j);
    }
}

void SineTransform4096(double* a, i32* ip, double* w) {
    constexpr int n = kSineTransformLength;
    if (4 * ip[0] < n) MakeTwiddleTable(n / 4, ip, w);
    const int nw = ip[0];
    if (ip[1] < n) {
        ip[1] = n;
        MakeCosineTable(n, w + nw);
    }
    const int nc = ip[1];
    const double* c = w + nw;
    SinePrePass(n, a);
    RealBackwardPass(n, a, nc, c);
    ComplexTransformForward(n / 2, a, nc, c);
    SinePostPass(n, a, nc, c);
}

}  // namespace vosk
