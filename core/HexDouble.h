#pragma once
// Doubles kept in text (variables, context records) as 16 upper-case hexadecimal digits: the 8
// bytes of the IEEE 754 value least significant first, each as two digits. The bytes are taken
// in that order on every host, so the text is the same wherever it was written.
#include <cstring>
#include <string>
#include <string_view>

#include "core/TextToolkit.h"
#include "core/Types.h"

namespace vosk {

inline std::string DoubleToHex(double value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    u64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string text(16, '0');
    for (int i = 0; i < 8; ++i) {
        const auto byte = static_cast<unsigned>((bits >> (8 * i)) & 0xFF);
        text[2 * i] = kDigits[byte >> 4];
        text[2 * i + 1] = kDigits[byte & 0x0F];
    }
    return text;
}

// Reads the first 16 characters back; a shorter text or a pair that is not two hexadecimal
// digits gives `defaultValue`. Characters after the sixteenth are ignored.
inline double HexToDouble(std::string_view text, double defaultValue = 0.0) {
    if (text.size() < 16) return defaultValue;
    u64 bits = 0;
    for (int i = 0; i < 8; ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return defaultValue;
        bits |= static_cast<u64>(high * 16 + low) << (8 * i);
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace vosk
