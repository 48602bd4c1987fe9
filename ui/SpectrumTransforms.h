#pragma once
// The music room's level meter turns the last 4096 samples into a spectrum with a sine
// transform. The caller owns the two work tables and keeps them between calls, so a transform
// allocates nothing and the tables are built once.
#include <array>

#include "core/Types.h"

namespace vosk {

inline constexpr int kSineTransformLength = 4096;
// ip[0]: doubles of the twiddle part of w (0: not built yet), ip[1]: doubles of the cosine part,
// ip[2..]: bit-reversal work area, at least 2 + sqrt(n / 2) integers.
using SpectrumIndexTable = std::array<i32, 47>;
// The twiddle part (n / 4 doubles) followed by the cosine part (n doubles).
using SpectrumTable = std::array<double, kSineTransformLength * 5 / 4>;

// In place: a[k] = S[k] for 1 <= k <= 4095 and a[0] = S[4096], where
// S[k] = sum over j of x[j] * sin(pi * (j + 1/2) * k / 4096); no scale factor.
// Set ip[0] to 0 once before the first call.
void SineTransform4096(double* a, i32* ip, double* w);

// The companions on the same tables (n a power of two; the tables grow when a call needs more
// than ip records, so one pair of tables can serve several lengths). Complex values are stored
// as (real, imaginary) pairs.
//
// Complex: Z[k] = sum over j of z[j] exp(sign 2 pi i j k / (n / 2)) on the n / 2 values of a
// (sign +1 or -1). Needs w of n / 4 doubles and ip of 2 + sqrt(n / 4) integers.
void ComplexFourierTransform(int n, int sign, double* a, i32* ip, double* w);
// Real, sign +1: R[k] = sum over j of a[j] cos(2 pi j k / n) and I[k] = the same with sin, stored
// as a[2k] = R[k], a[2k + 1] = I[k] (0 < k < n / 2), a[0] = R[0], a[1] = R[n / 2]. Sign -1 is the
// inverse in that layout without the scale: applied after sign +1 it gives n / 2 times the input.
// Needs w of n / 2 doubles.
void RealFourierTransform(int n, int sign, double* a, i32* ip, double* w);
// Cosine, sign -1: C[k] = sum over j of a[j] cos(pi (j + 1/2) k / n); sign +1: C[k] = sum over j
// of a[j] cos(pi j (k + 1/2) / n) (the inverse of the first after halving a[0], times n / 2).
// Needs w of 5n / 4 doubles.
void CosineTransform(int n, int sign, double* a, i32* ip, double* w);
// Symmetric cosine on n + 1 values: C[k] = sum over j = 0 to n of a[j] cos(pi j k / n), 0 <= k <=
// n. t: n / 2 + 1 doubles of work; w: 5n / 8 doubles.
void SymmetricCosineTransform(int n, double* a, double* t, i32* ip, double* w);
// Antisymmetric sine: S[k] = sum over j = 1 to n - 1 of a[j] sin(pi j k / n), 0 < k < n; a[0]
// becomes 0. t: n / 2 doubles of work; w: 5n / 8 doubles.
void AntisymmetricSineTransform(int n, double* a, double* t, i32* ip, double* w);

void MakeTwiddleTable(int nw, i32* ip, double* w);
void MakeBitReversalTable(int nw, i32* ip);
void MakeCosineTable(int nc, double* c);

}  // namespace vosk
