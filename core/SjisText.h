#pragma once
// cp932 byte strings: a byte 0x81-0x9F or 0xE0-0xEF begins a two-byte character.
#include <string>

namespace vosk {

// A copy with the ASCII capitals lowered and two-byte characters copied unchanged (a lead byte
// that is the last byte is copied alone).
std::string ToLowerSjis(const std::string& text);

}  // namespace vosk
