#pragma once
// Word rules shared by the scroll, rotation and shake statements.
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

// False for a word beginning with "0", "f" or "F"; true otherwise, also for "@" and "".
[[nodiscard]] bool ParseClickWord(const std::string& word);
// Whole degrees reduced modulo 360 (keeping the sign), as radians; 0 when it does not read.
double ParseAngleWord(const std::string& word);
// 1 for a non-zero number, -1 for 0, "@", an empty word or no number.
double ParseDirectionWord(const std::string& word);
// Word `index` as an integer, `fallback` when it is absent or does not read.
i32 IntWord(const std::vector<std::string>& words, size_t index, i32 fallback);

}  // namespace vosk
