#pragma once
// Small readers and shapers of byte text shared by every library: integers as scripts, settings
// and definition files write them, ASCII and cp932 case folding, and splitting into fields.
// Everything works on bytes in the "C" locale's sense whatever the process locale says: a blank
// is one of " \t\n\v\f\r", a letter is ASCII.
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace vosk {

// ---- Integers --------------------------------------------------------------------------------
// Every decimal reader takes the same shape of text: blanks, then an optional "+" or "-", then
// decimal digits (no blank between the sign and the digits). They differ only in what follows
// the digits and in what a number beyond the 32-bit range gives; all are false without a digit
// (empty text, blanks alone, a sign alone, "@name"). `value` is left alone on false.

// The way "%d" reads: anything after the digits is ignored ("12abc" and "0x1F" give 12 and 0),
// and a number beyond the 32-bit range is clamped to it ("99999999999" gives INT32_MAX).
bool ScanDecimal(std::string_view text, i32& value);
// ScanDecimal's value, or `fallback` where it is false.
i32 ScanDecimalOr(std::string_view text, i32 fallback);
// As ScanDecimal, but a number beyond the 32-bit range is false instead of clamped.
bool ScanDecimalInRange(std::string_view text, i32& value);
// The number the decimal readers read, its sign and digits as they stand in the text, however
// large ("  99999999999x" gives "99999999999"); empty without a digit.
std::string_view DecimalAsWritten(std::string_view text);
// The whole text is the number: nothing may follow the digits, and a number beyond the 32-bit
// range is false.
bool ParseWholeDecimal(std::string_view text, i32& value);

// 0-15 for "0"-"9", "a"-"f" and "A"-"F"; -1 for any other byte.
int HexDigitValue(char c);
// The way "%x" reads: blanks, an optional sign, an optional "0x" or "0X", then hexadecimal
// digits up to the first other byte, wrapping at 32 bits; a "-" negates modulo 2^32 ("-1" gives
// 0xFFFFFFFF). False (and `value` left alone) without a digit; the "0" of "0x" is one ("0xg"
// gives 0).
bool ScanHex(std::string_view text, u32& value);

// A script or definition flag: true when the text begins with "1"-"9", "t" or "T" ("0", "false",
// "yes" and the empty text are false).
bool ReadsAsTrue(std::string_view text);

// ---- Case ------------------------------------------------------------------------------------
// "A"-"Z" lowered, every other byte (cp932 trail bytes included) kept.
char LowerAscii(char c);
std::string LowerAscii(std::string text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// cp932 text with its two-byte characters kept whole: the ASCII capitals are lowered, and a lead
// byte is copied with the byte after it unchanged (a trail byte may be "A"-"Z").
// Lead bytes 0x81-0x9F and 0xE0-0xEF, the JIS rows; a lead byte that is the last byte is copied
// alone.
std::string ToLowerSjis(const std::string& text);
// As ToLowerSjis, but a lead byte that is the last byte (half a character) is dropped.
std::string ToLowerSjisDroppingHalfCharacter(const std::string& text);

// ---- Fields and names ------------------------------------------------------------------------
// Splitting works on single bytes (a cp932 trail byte equal to a separator splits); empty fields
// are kept, so k separators give k + 1 fields. The vectors are appended to, never cleared, and
// the functions return the number of fields appended.
int SplitByComma(const std::string& text, std::vector<std::string>& fields);
// TAB and space are both separators.
int SplitByBlanks(const std::string& text, std::vector<std::string>& fields);
// Any byte of `separators` is a separator.
int SplitByChars(const std::string& text, std::vector<std::string>& fields,
                 const std::string& separators);
// As the plain forms, then empty fields until at least `count` were appended; returns the
// larger of the number of fields and `count`.
int SplitByCommaPadded(const std::string& text, std::vector<std::string>& fields, int count);
int SplitByBlanksPadded(const std::string& text, std::vector<std::string>& fields, int count);
// The fields of the plain forms as a new vector.
std::vector<std::string> SplitByComma(const std::string& text);
std::vector<std::string> SplitByBlanks(const std::string& text);

// Whether `text` ends with `suffix` (ASCII case folded with ignoreCase); false when either is
// null, true when both are the same pointer.
bool EndsWith(const char* text, const char* suffix, bool ignoreCase);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);

// Splits a path after its last "/" or "\": the folder with its separator, and the file name.
void SplitPath(const std::string& path, std::string& folder, std::string& file);
// The file name of SplitPath alone.
std::string FileNamePart(const std::string& path);

}  // namespace vosk
