#pragma once
// Splitting script lines into words. Words end at blanks, TABs and the end of the line; there is
// no quoting. A word that is exactly "*" stands for an empty word. cp932 double-byte characters
// (lead bytes 0x81-0x9F and 0xE0-0xFC) are never split, and for statements they are mapped to
// single bytes of the Western code page: ten punctuation characters to their equivalents (the
// full-width space to a blank that does not end the word), every other one to 0xB6.
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace vosk {

enum class DoubleByteMode {
    kMap,   // statement lines: one Western byte per double-byte character
    kKeep,  // macro lines: the two bytes stay as they are
};

bool IsScriptLeadByte(u8 byte);
// The byte a double-byte character becomes in a statement's words.
u8 MapDoubleByteChar(u8 lead, u8 trail);

// The words of a line, the first one being the keyword or macro. Empty when the first word is
// empty: a line that is empty, starts with a blank or TAB, or starts with "*" holds nothing.
// Once the first word is taken, every separator ends a word, so two blanks in a row give an
// empty word and a blank at the end gives a final empty one. A lead byte at the end is dropped,
// and a NUL ends the line.
std::vector<std::string> SplitScriptWords(std::string_view line, DoubleByteMode mode);

// The prefix of a statement line: "[x]" (on a line of at least 4 bytes) tags the statement with
// x; otherwise a leading "!" sets its "!" flag. Only one prefix is read, at the very start.
struct ScriptLinePrefix {
    char tag = 0;
    bool bangFlag = false;
    size_t length = 0;  // bytes the prefix takes
};
ScriptLinePrefix ReadScriptLinePrefix(std::string_view line);

}  // namespace vosk
