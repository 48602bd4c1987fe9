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

void MakeTwiddleTable(int nw, i32* ip, double* w);
void MakeBitReversalTable(int nw, i32* ip);
void MakeCosineTable(int nc, double* c);

}  // namespace vosk
