#pragma once
// Positions and sizes that scripts and saved games hand in can lie anywhere in 32 bits: sums of
// them are worked out in 64 bits and held to the 32-bit range instead of wrapping round.
#include <algorithm>
#include <cstdint>

#include "core/Types.h"

namespace vosk {

inline i32 SaturateToI32(i64 value) {
    return static_cast<i32>(std::clamp<i64>(value, INT32_MIN, INT32_MAX));
}

inline i32 SaturatingAdd(i64 a, i64 b) {
    return SaturateToI32(a + b);
}

}  // namespace vosk
