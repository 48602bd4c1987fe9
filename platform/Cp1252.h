#pragma once
// The single-byte Western Windows code page (cp1252) that message text is kept in, turned into
// Unicode for the glyph rasteriser.
#include <string>

namespace vosk {

// The code point of one cp1252 byte. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as Windows' own conversion does.
char32_t Cp1252ToUnicode(unsigned char byte);

// The whole string as UTF-8; every byte converts.
std::string Cp1252ToUtf8(const std::string& text);

}  // namespace vosk
