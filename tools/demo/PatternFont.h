#pragma once
// A 5 x 7 dot pattern for the characters the demo's pictures write: capitals, digits, the blank
// and a little punctuation.
#include <array>

#include "core/Types.h"

namespace vosk::demo {

inline constexpr i32 kPatternWidth = 5;
inline constexpr i32 kPatternHeight = 7;
// Columns from one character's left edge to the next one's.
inline constexpr i32 kPatternAdvance = 6;

// Seven rows, the top one first; bit 4 of a row is its leftmost dot. Characters without a
// pattern are drawn as a hollow box; lower-case letters take the capitals' patterns.
std::array<u8, kPatternHeight> PatternFor(char c);

}  // namespace vosk::demo
