/*
 * Implements the byte-text helpers. Every decimal reader goes through ScanDecimalShape and differs
 * only in which of its fields it accepts. The splitters share SplitWith and pass in a separator
 * test, and both cp932 lowerings share LowerSjis with a choice for a lead byte at the end. Nothing
 * here consults the locale.
 */
#include "core/TextToolkit.h"

#include <algorithm>
#include <limits>

namespace vosk {
namespace {

bool IsBlank(char c) {
    // The range from '\t' to '\r' covers TAB, LF, VT, FF and CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What the common decimal shape gives: whether it held a digit, the value clamped to 32 bits,
// whether clamping was needed, and where the number (its sign included) begins and its digits
// end.
struct DecimalScan {
    bool hasDigits = false;
    bool outOfRange = false;
    i32 value = 0;
    size_t begin = 0;
    size_t end = 0;
};

// For "  -2147483648x", begin is 2 at the sign, the magnitude reaches 2147483648, the signed value
// fits and end stops at the x. For "2147483648", the value is clamped to INT32_MAX and outOfRange
// is set.
DecimalScan ScanDecimalShape(std::string_view text) {
    DecimalScan scan;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    scan.begin = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    // The magnitude stops growing one past the largest one that fits, so it cannot overflow.
    constexpr i64 kLimit = i64{std::numeric_limits<i32>::max()} + 1;
    i64 magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capping at kLimit + 1 keeps the magnitude at 2147483649 or less however many digits
        // follow. It still marks a positive 2147483648 as out of range and lets -2147483648
        // through.
        if (magnitude > kLimit) magnitude = kLimit + 1;
    }
    // A sign with no digits after it, or a blank between the sign and the digits, leaves hasDigits
    // false.
    scan.hasDigits = i > firstDigit;
    scan.end = i;
    const i64 signedValue = negative ? -magnitude : magnitude;
    const i64 low = std::numeric_limits<i32>::min();
    const i64 high = std::numeric_limits<i32>::max();
    scan.outOfRange = signedValue < low || signedValue > high;
    scan.value = static_cast<i32>(std::clamp(signedValue, low, high));
    return scan;
}

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
}

enum class HalfCharacter { kKeep, kDrop };

// A lead byte takes the next byte with it unlowered, so a trail byte in 'A'-'Z' stays as it is.
// `half` matters only for a lead byte at the very end.
std::string LowerSjis(const std::string& text, HalfCharacter half) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsLeadByte(static_cast<unsigned char>(text[i]))) {
            out += LowerAscii(text[i]);
        } else if (i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else if (half == HalfCharacter::kKeep) {
            out += text[i];
        }
    }
    return out;
}

template <typename IsSeparator>
int SplitWith(const std::string& text, std::vector<std::string>& fields, IsSeparator isSeparator) {
    int count = 0;
    std::string field;
    for (const char c : text) {
        if (isSeparator(c)) {
            fields.push_back(std::move(field));
            // The moved-from string is cleared so that the next field starts empty, whatever state
            // the move left it in.
            field.clear();
            ++count;
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return count + 1;
}

// With added 2 and count 4, two empty fields are appended and 4 is returned. With added 5 and
// count 3, nothing is appended and 5 is returned.
int PadFields(std::vector<std::string>& fields, int added, int count) {
    for (int i = added; i < count; ++i) fields.emplace_back();
    return added > count ? added : count;
}

}  // namespace

bool ScanDecimal(std::string_view text, i32& value) {
    const DecimalScan scan = ScanDecimalShape(text);
    if (!scan.hasDigits) return false;
    value = scan.value;
    return true;
}

i32 ScanDecimalOr(std::string_view text, i32 fallback) {
    i32 value = fallback;
    return ScanDecimal(text, value) ? value : fallback;
}

bool ScanDecimalInRange(std::string_view text, i32& value) {
    const DecimalScan scan = ScanDecimalShape(text);
    if (!scan.hasDigits || scan.outOfRange) return false;
    value = scan.value;
    return true;
}

std::string_view DecimalAsWritten(std::string_view text) {
    const DecimalScan scan = ScanDecimalShape(text);
    if (!scan.hasDigits) return {};
    return text.substr(scan.begin, scan.end - scan.begin);
}

bool ParseWholeDecimal(std::string_view text, i32& value) {
    const DecimalScan scan = ScanDecimalShape(text);
    // Leading blanks are accepted but trailing ones are not: " 12" gives 12, while "12 " is false.
    if (!scan.hasDigits || scan.outOfRange || scan.end != text.size()) return false;
    value = scan.value;
    return true;
}

int HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ScanHex(std::string_view text, u32& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool matched = false;
    // The prefix needs a byte after the "0". "0x" alone still matches and gives 0, because the
    // prefix itself sets `matched`.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        matched = true;
        i += 2;
    }
    u32 read = 0;
    for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
        // The shift drops digits beyond the last eight, so "123456789" gives 0x23456789.
        read = (read << 4) | static_cast<u32>(HexDigitValue(text[i]));
        matched = true;
    }
    if (!matched) return false;
    // The negation is unsigned: "-1" gives 0 - 1 = 0xFFFFFFFF.
    value = negative ? 0u - read : read;
    return true;
}

bool ReadsAsTrue(std::string_view text) {
    if (text.empty()) return false;
    const char c = text[0];
    return (c >= '1' && c <= '9') || c == 't' || c == 'T';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string ToLowerSjis(const std::string& text) {
    return LowerSjis(text, HalfCharacter::kKeep);
}

std::string ToLowerSjisDroppingHalfCharacter(const std::string& text) {
    return LowerSjis(text, HalfCharacter::kDrop);
}

int SplitByComma(const std::string& text, std::vector<std::string>& fields) {
    return SplitWith(text, fields, [](char c) { return c == ','; });
}

int SplitByBlanks(const std::string& text, std::vector<std::string>& fields) {
    return SplitWith(text, fields, [](char c) { return c == ' ' || c == '\t'; });
}

int SplitByChars(const std::string& text, std::vector<std::string>& fields,
                 const std::string& separators) {
    return SplitWith(text, fields, [&](char c) { return separators.find(c) != std::string::npos; });
}

int SplitByCommaPadded(const std::string& text, std::vector<std::string>& fields, int count) {
    return PadFields(fields, SplitByComma(text, fields), count);
}

int SplitByBlanksPadded(const std::string& text, std::vector<std::string>& fields, int count) {
    return PadFields(fields, SplitByBlanks(text, fields), count);
}

std::vector<std::string> SplitByComma(const std::string& text) {
    std::vector<std::string> fields;
    SplitByComma(text, fields);
    return fields;
}

std::vector<std::string> SplitByBlanks(const std::string& text) {
    std::vector<std::string> fields;
    SplitByBlanks(text, fields);
    return fields;
}

bool EndsWith(const char* text, const char* suffix, bool ignoreCase) {
    if (!text || !suffix) return false;
    // The same pointer is true without either string being read.
    if (text == suffix) return true;
    const std::string_view whole(text);
    const std::string_view end(suffix);
    if (ignoreCase) return EndsWithIgnoringAsciiCase(whole, end);
    // This comparison is case-sensitive, and a suffix longer than the text is false.
    return whole.size() >= end.size() && whole.substr(whole.size() - end.size()) == end;
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

void SplitPath(const std::string& path, std::string& folder, std::string& file) {
    // For "a/b\c.txt", the folder is "a/b\" and the file is "c.txt"; a path ending in a separator
    // gives an empty file name.
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        folder.clear();
        file = path;
        return;
    }
    folder = path.substr(0, slash + 1);
    file = path.substr(slash + 1);
}

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vosk
