#pragma once
// Conversions between the engine's cp932 byte strings and the UTF-8 that the system libraries
// (SDL, fontconfig) speak.
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

// False (and `out` empty) when the text holds a sequence the source encoding does not have or
// the target encoding cannot express.
bool Cp932ToUtf8(const std::string& in, std::string& out);
bool Utf8ToCp932(const std::string& in, std::string& out);

// Best effort for display: bytes that do not convert become "?".
std::string Cp932ToUtf8Lossy(const std::string& in);

// The code points of a UTF-8 text; a byte that starts no valid sequence is skipped.
std::vector<u32> Utf8CodePoints(const std::string& utf8);
// One code point as UTF-8; empty for surrogates and values past U+10FFFF.
std::string Utf8FromCodePoint(u32 codePoint);

}  // namespace vosk
