/*
 * Converts cp1252 text to UTF-8 one byte at a time. Bytes 0x80 to 0x9F are looked up in a 32-entry
 * table, every other byte is its own code point, and AppendUtf8 encodes the result.
 */
#include "platform/Cp1252.h"

namespace vosk {
namespace {

// 0x80-0x9F: the only range where cp1252 differs from ISO 8859-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// Inputs are single bytes or table entries, all below 0x10000, so one to three UTF-8 bytes are
// always enough.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    // This reserves room for half the bytes to grow by one. Three-byte table hits can still make
    // the string reallocate.
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace vosk
