/*
 * Word-to-value helpers for the movement statements, each built on CommandBase::ParseIntToken with
 * a fixed fallback.
 */
#include "script/statements/MovementWords.h"

#include <cmath>

#include "script/statements/CommandBase.h"

namespace vosk {

bool ParseClickWord(const std::string& word) {
    // Only the first character counts: "false" and "07" give false, while "1" and "yes" give true.
    return word.empty() || (word[0] != '0' && word[0] != 'f' && word[0] != 'F');
}

double ParseAngleWord(const std::string& word) {
    constexpr double kTwoPi = 6.283185307179586;
    // C++ % keeps the sign: 450 gives 90 (about 1.5708 rad), and -90 stays -90 (about -1.5708).
    const i32 degrees = CommandBase::ParseIntToken(word, 0) % 360;
    return degrees * kTwoPi / 360.0;
}

double ParseDirectionWord(const std::string& word) {
    // Any word whose number is 0 gives -1, including a word that does not read.
    return CommandBase::ParseIntToken(word, 0) != 0 ? 1.0 : -1.0;
}

i32 IntWord(const std::vector<std::string>& words, size_t index, i32 fallback) {
    return index < words.size() ? CommandBase::ParseIntToken(words[index], fallback) : fallback;
}

}  // namespace vosk
