/*
 * Builds the work tables and runs the 4096-point sine transform on them. SineTransform4096 builds
 * the twiddle part of w once; ip[0] records its size, which is also the offset of the cosine part.
 * It then builds the cosine part at w + ip[0] and hands that table to spectrum::SineTransform. The
 * forward transform runs four steps: a pre-pass that folds the reals into n / 2 complex pairs, a
 * twiddle pass, an n / 2 point complex transform whose rotations come from the cosine table, and a
 * post-pass.
 */
#include "ui/SpectrumTransforms.h"

#include <cmath>

#include "ui/SpectrumKernels.h"

namespace vosk {
namespace {

// Second and deeper levels of the twiddle table: each holds every other entry of the level above.
void FillTwiddleLevels(int nwh, double r, double* w) {
    // Each pass builds one level below the last: p0 is where the level above starts, and p1 = p0 +
    // its length is where the new level starts. For nw = 16 (nwh = 8) it writes w[8..11] = 1, r,
    // w[4], w[5] and then w[12..13] = 1, r, so 14 of the 16 doubles are used.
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
            // The group of four at j in the new level comes from the group at 2j in the level
            // above, so each level keeps every other step of the one above it.
            for (int j = 4; j < nwh; j += 4)
                for (int i = 0; i < 4; ++i) w[p1 + j + i] = w[p0 + 2 * j + i];
        }
        p0 = p1;
    }
}

// The pairs are rewritten from the top down because each step reads a[j - 1], which the step below
// then overwrites as its own a[j + 1]. a[n - 1] is kept in xr first because the very first step
// overwrites it.
void SinePrePass(int n, double* a) {
    const double xr = a[n - 1];
    for (int j = n - 2; j >= 2; j -= 2) {
        a[j + 1] = -a[j] - a[j - 1];
        a[j] -= a[j - 1];
    }
    a[1] = a[0] + xr;
    a[0] -= xr;
}

void SineSpectrumPass(int n, double* a, int nc, const double* c) {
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

// Each step applies the matrix [[-wkr, wki], [wki, wkr]] to (a[j], a[k]). That matrix is
// symmetric, which is why the inverse can reuse this pass unchanged. Because ks = nc / n, nc must
// be at least n; for n = nc = 4096, kk runs from 1 to 2047.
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

// The transposes of the pre-pass and the spectrum pass, in the reverse order they make the
// transposed (inverse) sine transform. The post-pass and its transpose are the same.
void SinePrePassTransposed(int n, double* a) {
    // a[0] and a[1] are saved first because the first step writes a[1]. Going upward, each step
    // writes a[j - 1] only after the step before has already read it as its a[j + 1].
    const double u0 = a[0];
    const double u1 = a[1];
    for (int j = 2; j < n; j += 2) {
        const double uj = a[j];
        const double uj1 = a[j + 1];
        a[j - 1] = -uj - uj1;
        a[j] = uj - uj1;
    }
    a[0] = u0 + u1;
    a[n - 1] = u1 - u0;
}

void SineSpectrumPassTransposed(int n, double* a, int nc, const double* c) {
    const int m = n / 2;
    const int ks = 2 * nc / m;
    int kk = 0;
    for (int j = 2; j < m; j += 2) {
        const int k = n - j;
        kk += ks;
        const double wkr = 0.5 - c[nc - kk];
        const double wki = c[kk];
        const double yr = a[k] - a[j];
        const double yi = -a[j + 1] - a[k + 1];
        a[j] += wkr * yr - wki * yi;
        a[j + 1] += wki * yr + wkr * yi;
        a[k] += wki * yi - wkr * yr;
        a[k + 1] += wki * yr + wkr * yi;
    }
}

}  // namespace

void MakeTwiddleTable(int nw, i32* ip, double* w) {
    // Setting ip[1] to 1 marks the cosine part as not built. That part sits at w + nw, which moves
    // whenever the twiddle part is rebuilt.
    ip[0] = nw;
    ip[1] = 1;
    if (nw <= 2) return;
    const int nwh = nw / 2;
    // delta = pi / (4 nwh), so r = cos(pi / 4).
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
    // Each pass fills ip[2m .. 4m) from ip[m .. 2m): first four times each entry, then that value
    // plus 16 m. For nw = 1024 the passes run with m = 2, 4 and 8, so the table is filled up to
    // ip[31]; the first pass gives ip[4..7] = 0, 64, 32, 96.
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
    // The stored values are halved: c[j] = cos(j pi / (2 nc)) / 2 and c[nc - j] = sin(j pi / (2
    // nc)) / 2. Only c[0] holds cos(pi / 4) at full size, and the readers double the halved
    // entries.
    c[0] = std::cos(delta * nch);
    c[nch] = 0.5 * c[0];
    for (int j = 1; j < nch; ++j) {
        c[j] = 0.5 * std::cos(delta * j);
        c[nc - j] = 0.5 * std::sin(delta * j);
    }
}

void SineTransform4096(double* a, i32* ip, double* w) {
    constexpr int n = kSineTransformLength;
    // ip[0] starts at 0, so the first call builds 1024 doubles of twiddles and then 4096 cosine
    // values at w + 1024, filling all 5120 doubles of a SpectrumTable. Later calls find both
    // recorded sizes large enough and rebuild nothing.
    if (4 * ip[0] < n) MakeTwiddleTable(n / 4, ip, w);
    const int nw = ip[0];
    if (ip[1] < n) {
        ip[1] = n;
        MakeCosineTable(n, w + nw);
    }
    spectrum::SineTransform(n, -1, a, ip[1], w + nw);
}

namespace spectrum {

void SineTransform(int n, int sign, double* a, int nc, const double* c) {
    // The first octant straight from the table: q = 2 nc k / half lies in 1 .. nc / 2.
    const auto rotation = [nc, c](int k, int half) {
        // For n = nc = 4096 the complex transform has 2048 points, so half reaches 1024. There q =
        // 8 k runs up to 2048 = nc / 2, where c[q] and c[nc - q] meet at cos(pi / 4) / 2.
        const int q = k * (2 * nc / half);
        return std::pair<double, double>(2 * c[q], 2 * c[nc - q]);
    };
    if (n < 2) return;
    if (sign < 0) {
        SinePrePass(n, a);
        SineSpectrumPass(n, a, nc, c);
        ComplexTransform(n / 2, a, -1.0, rotation);
        SinePostPass(n, a, nc, c);
    } else {
        SinePostPass(n, a, nc, c);
        ComplexTransform(n / 2, a, 1.0, rotation);
        SineSpectrumPassTransposed(n, a, nc, c);
        SinePrePassTransposed(n, a);
    }
}

}  // namespace spectrum
}  // namespace vosk
