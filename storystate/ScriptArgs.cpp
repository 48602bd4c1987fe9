/*
 * Reads a leading decimal integer the way "%d" does, adding up digits in 64 bits and clamping the
 * result to the 32-bit range.
 */
#include "storystate/ScriptArgs.h"

#include <limits>

namespace vosk {

bool ScanDecimal(std::string_view text, i32& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    i64 magnitude = 0;
    constexpr i64 kLimit = i64{std::numeric_limits<i32>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Adding stops once the value passes 2^31, so it cannot overflow 64 bits, but the
        // remaining digits are still read.
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
    }
    if (i == firstDigit) return false;
    // For example "-5000000000" clamps to 2^31 and gives INT32_MIN, while "+2147483648" becomes
    // INT32_MAX below.
    if (magnitude > kLimit) magnitude = kLimit;
    i64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<i32>::max())
        signedValue = std::numeric_limits<i32>::max();
    value = static_cast<i32>(signedValue);
    return true;
}

}  // namespace vosk
