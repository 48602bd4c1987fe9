/*
 * Checks the text helpers. Three decimal readers differ in how they treat overflow and trailing
 * characters. Alongside them are a hex reader, a truth test, ASCII-only case folding, lowering
 * that keeps two-byte characters whole, splitters on commas, on blanks and on given characters,
 * suffix tests, and path and file-name splitting. Most tests are tables of input and expected
 * output run in a loop, with the input streamed into the failure message. The readers are also
 * checked to leave their output untouched when they fail.
 */
#include "core/TextToolkit.h"

#include <gtest/gtest.h>

#include <climits>

namespace vosk {
namespace {

// What each decimal reader gives for one text; kNone where it reads no number.
constexpr i64 kNone = INT64_MIN;

// Holds one input and what each of the three readers should give for it, so a single table shows
// where they agree and where they part.
struct DecimalCase {
    const char* text;
    i64 scan;     // ScanDecimal: "%d" with clamping
    i64 inRange;  // ScanDecimalInRange: "%d", out of range refused
    i64 whole;    // ParseWholeDecimal: nothing after the digits, out of range refused
};

TEST(TextToolkitTest, DecimalReaders) {
    // Worked rows: "2147483648" is one past INT32_MAX, so ScanDecimal clamps it while the other
    // two refuse it. In "12abc" both scanners stop at 'a' and give 12, but ParseWholeDecimal
    // refuses anything after the digits. "0x1F" reads as 0 followed by 'x'. All six blank kinds
    // are skipped, but a sign must touch its digits ("- 5").
    const DecimalCase cases[] = {
        {"", kNone, kNone, kNone},
        {"   ", kNone, kNone, kNone},
        {"+", kNone, kNone, kNone},
        {"-", kNone, kNone, kNone},
        {"- 5", kNone, kNone, kNone},
        {"@12", kNone, kNone, kNone},
        {"x1", kNone, kNone, kNone},
        {"0", 0, 0, 0},
        {"42", 42, 42, 42},
        {"+7", 7, 7, 7},
        {"-3", -3, -3, -3},
        {"007", 7, 7, 7},
        {" \t\n\v\f\r9", 9, 9, 9},
        {"12abc", 12, 12, kNone},
        {"5 ", 5, 5, kNone},
        {"0x1F", 0, 0, kNone},
        {"1.5", 1, 1, kNone},
        {"2147483647", INT32_MAX, INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN, INT32_MIN},
        {"2147483648", INT32_MAX, kNone, kNone},
        {"-2147483649", INT32_MIN, kNone, kNone},
        {"99999999999999999999999", INT32_MAX, kNone, kNone},
        {"-99999999999999999999999x", INT32_MIN, kNone, kNone},
    };
    // The output starts at 12345 so a reader that writes on failure is caught. Success is widened
    // to i64, so kNone (INT64_MIN) cannot collide with any i32 result.
    const auto run = [](bool (*reader)(std::string_view, i32&), const char* text) {
        i32 value = 12345;
        if (reader(text, value)) return i64{value};
        EXPECT_EQ(value, 12345) << "changed on failure: \"" << text << "\"";
        return kNone;
    };
    for (const DecimalCase& c : cases) {
        EXPECT_EQ(run(ScanDecimal, c.text), c.scan) << "\"" << c.text << "\"";
        EXPECT_EQ(run(ScanDecimalInRange, c.text), c.inRange) << "\"" << c.text << "\"";
        EXPECT_EQ(run(ParseWholeDecimal, c.text), c.whole) << "\"" << c.text << "\"";
        // ScanDecimalOr gives the fallback exactly where ScanDecimal fails, and otherwise gives
        // ScanDecimal's clamped value.
        EXPECT_EQ(ScanDecimalOr(c.text, -77), c.scan == kNone ? -77 : c.scan) << c.text;
    }
}

TEST(TextToolkitTest, DecimalReadersStopAtTheEndOfAView) {
    // A view into a longer text: the digits after the view are not part of the number.
    const std::string_view text = std::string_view("1234").substr(0, 2);
    i32 value = 0;
    ASSERT_TRUE(ParseWholeDecimal(text, value));
    // Only "12" is read. The reader respects the view's length and does not run on into the "34"
    // that follows in memory, as a scan until a NUL would.
    EXPECT_EQ(value, 12);
}

// The number a log line repeats is the one the player wrote, not the one it was clamped to.
TEST(TextToolkitTest, DecimalAsWrittenKeepsTheNumberWhole) {
    // DecimalAsWritten skips leading blanks and returns the sign and digits as text, with no
    // clamping. "+12 34" stops at the blank, and text with no digits after an optional sign gives
    // "".
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"99999999999", "99999999999"}, {" \t-99999999999x", "-99999999999"},
        {"+12 34", "+12"},              {"0x1F", "0"},
        {"abc", ""},                    {"- 5", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalAsWritten(c.text), c.written) << c.text;
}

TEST(TextToolkitTest, HexDigitValue) {
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                 {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
                 {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xC1', -1}};
    // Only '0'-'9', 'a'-'f' and 'A'-'F' have values. Their ASCII neighbours ('/', ':', '@', '`',
    // 'g', 'G') and high bytes give -1.
    for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << int(c.c);
}

TEST(TextToolkitTest, ScanHex) {
    // "123456789" keeps only the low 32 bits, so the leading '1' is shifted out and 0x23456789
    // remains. "-1" wraps to 0xFFFFFFFF. "0x" and "0xg" give 0 because only the leading '0' is
    // read, while "0X1f" takes the prefix and the digits after it.
    constexpr i64 kNoHex = -1;
    const struct {
        const char* text;
        i64 value;
    } cases[] = {{"", kNoHex},
                 {" ", kNoHex},
                 {"-", kNoHex},
                 {"zz", kNoHex},
                 {"x1", kNoHex},
                 {"FF8000", 0xFF8000},
                 {"ff;", 0xFF},
                 {" +ff", 0xFF},
                 {"0X1f", 0x1F},
                 {"0x", 0},
                 {"0xg", 0},
                 {"-1", 0xFFFFFFFF},
                 {"123456789", 0x23456789},
                 {"- 1", kNoHex}};
    for (const auto& c : cases) {
        u32 value = 77;
        const i64 got = ScanHex(c.text, value) ? i64{value} : kNoHex;
        EXPECT_EQ(got, c.value) << "\"" << c.text << "\"";
        // Only failing rows check the untouched output; a successful read overwrites 77 in every
        // case.
        if (c.value == kNoHex) {
            EXPECT_EQ(value, 77u) << "changed on failure: " << c.text;
        }
    }
}

TEST(TextToolkitTest, ReadsAsTrue) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"", false},    {"0", false},  {"1", true},    {"9", true},
                 {"10", true},   {"t", true},   {"True", true}, {"f", false},
                 {"yes", false}, {" 1", false}, {"-1", false},  {"on", false}};
    for (const auto& c : cases) EXPECT_EQ(ReadsAsTrue(c.text), c.value) << c.text;
}

TEST(TextToolkitTest, AsciiCase) {
    // Only 'A'-'Z' change. '@', '[', '`' and '{' sit just outside the letter ranges and stay as
    // they are.
    EXPECT_EQ(LowerAscii(std::string("ABC.Png @[`{")), "abc.png @[`{");
    // Every byte outside "A"-"Z" stays, the high ones included.
    EXPECT_EQ(LowerAscii(std::string("\x83\x41\xC0\xDA")), "\x83\x61\xC0\xDA");
    EXPECT_EQ(LowerAscii('Q'), 'q');
    EXPECT_EQ(LowerAscii('\xD1'), '\xD1');

    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {{"", "", true},      {"Bg.PAZ", "bg.paz", true}, {"bg", "bg.paz", false},
                 {"a[", "A{", false}, {"@", "`", false},          {"\xC1", "\xE1", false}};
    for (const auto& c : cases) EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a;
}

TEST(TextToolkitTest, ToLowerSjisKeepsTwoByteCharactersWhole) {
    struct Case {
        std::string in, out;
    };
    // After a lead byte (0x81 and 0x83 here, and 0xE0 in the 0xE0-0xEF range), the following byte
    // is copied unchanged. 0xF0 is not a lead byte, so the 'A' after it is lowered. A lead byte
    // with nothing after it is copied alone.
    const Case cases[] = {
        {"ABC.Png", "abc.png"},
        {"", ""},
        {"\x83\x41"
         "A",
         "\x83\x41"
         "a"},  // trail byte 'A' stays
        {"\xE0\x5A"
         "Z",
         "\xE0\x5A"
         "z"},  // lead byte range 0xE0-0xEF
        {"\xF0"
         "A",
         "\xF0"
         "a"},               // 0xF0 is not a lead byte here
        {"X\x81", "x\x81"},  // a lead byte at the end is kept alone
        {"[]{}@^_`", "[]{}@^_`"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToLowerSjis(c.in), c.out);
}

TEST(TextToolkitTest, ToLowerSjisDroppingHalfCharacter) {
    // This variant drops a lead byte left dangling at the end: "X\x81" becomes "x" and a lone
    // "\xEF" becomes "". 0xF0 is not a lead byte and stays.
    EXPECT_EQ(ToLowerSjisDroppingHalfCharacter("AB\x83\x41"), "ab\x83\x41");
    EXPECT_EQ(ToLowerSjisDroppingHalfCharacter("X\x81"), "x");
    EXPECT_EQ(ToLowerSjisDroppingHalfCharacter("\xEF"), "");
    EXPECT_EQ(ToLowerSjisDroppingHalfCharacter("\xF0"), "\xF0");
}

using Fields = std::vector<std::string>;

// One splitter input: a label for failure messages, the text, and the fields expected.
struct SplitCase {
    const char* what;
    std::string text;
    Fields fields;
};

TEST(TextToolkitTest, SplitByComma) {
    // Each comma adds a field, so n commas give n + 1 fields and empty text gives one empty field.
    // The splitter does not follow two-byte characters, so a comma right after a lead byte still
    // separates.
    const SplitCase cases[] = {
        {"empty fields kept", ",a,,b", {"", "a", "", "b"}},
        {"empty text", "", {""}},
        {"no comma", "abc", {"abc"}},
        {"trailing comma", "a,", {"a", ""}},
        {"blanks are not separators", "a b,c", {"a b", "c"}},
        {"trail byte 0x2C splits", "\x81,x", {"\x81", "x"}},
    };
    for (const auto& c : cases) {
        // The pre-filled "kept" shows that SplitByComma appends to the vector, and that its return
        // value counts only the fields it added.
        Fields fields = {"kept"};
        EXPECT_EQ(SplitByComma(c.text, fields), static_cast<int>(c.fields.size())) << c.what;
        Fields expected = {"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expected) << c.what;
    }
}

TEST(TextToolkitTest, SplitByBlanksAndChars) {
    // Each single space or tab ends a field, so two blanks in a row, or a leading blank, produce
    // an empty field.
    const SplitCase blanks[] = {
        {"tab and space alike", "a\tb c", {"a", "b", "c"}},
        {"two blanks give an empty field", "a \tb", {"a", "", "b"}},
        {"commas are not separators", "a,b", {"a,b"}},
        {"leading blank", " a", {"", "a"}},
    };
    for (const auto& c : blanks) {
        Fields fields;
        EXPECT_EQ(SplitByBlanks(c.text, fields), static_cast<int>(c.fields.size())) << c.what;
        EXPECT_EQ(fields, c.fields) << c.what;
    }
    Fields fields;
    // Every character in the set separates, so "::" yields an empty field. An empty set gives back
    // the whole text as one field.
    EXPECT_EQ(SplitByChars("a:b;c::d", fields, ":;"), 5);
    EXPECT_EQ(fields, (Fields{"a", "b", "c", "", "d"}));
    fields.clear();
    EXPECT_EQ(SplitByChars("a:b", fields, ""), 1);
    EXPECT_EQ(fields, Fields{"a:b"});
}

TEST(TextToolkitTest, PaddedSplits) {
    struct Case {
        std::string text;
        int count;
        int result;
        Fields fields;
    };
    // Padding adds empty fields up to the count but never cuts: "a,b,c" with count 2 still gives
    // three fields, and the result is the final number of fields.
    const Case commas[] = {
        {"a,b", 4, 4, {"a", "b", "", ""}},
        {"a,b,c", 2, 3, {"a", "b", "c"}},
        {"a", 0, 1, {"a"}},
        {"", 3, 3, {"", "", ""}},
    };
    for (const auto& c : commas) {
        Fields fields;
        EXPECT_EQ(SplitByCommaPadded(c.text, fields, c.count), c.result) << c.text;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
    Fields fields;
    EXPECT_EQ(SplitByBlanksPadded("x y", fields, 3), 3);
    EXPECT_EQ(fields, (Fields{"x", "y", ""}));
}

TEST(TextToolkitTest, EndsWith) {
    struct Case {
        const char* text;
        const char* suffix;
        bool ignoreCase;
        bool result;
    };
    // A null text or suffix gives false, and an empty suffix always matches. Letters are folded
    // only when the flag is set.
    const Case cases[] = {
        {"voice.OGG", ".ogg", true, true},  {"voice.OGG", ".ogg", false, false},
        {"voice.ogg", ".ogg", false, true}, {"ogg", ".ogg", false, false},
        {"abc", "", false, true},           {nullptr, "a", false, false},
        {"a", nullptr, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsWith(c.text, c.suffix, c.ignoreCase), c.result)
            << (c.text ? c.text : "null") << " " << (c.suffix ? c.suffix : "null");
    }
    const char* same = "x";
    // The same pointer passed as both text and suffix still compares as a match.
    EXPECT_TRUE(EndsWith(same, same, false));
}

TEST(TextToolkitTest, SplitPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    };
    // The folder part keeps its trailing separator, and both '\\' and '/' count as separators.
    // With no separator the folder is "". Both outputs are overwritten, never appended to.
    const Case cases[] = {
        {"C:\\game\\save\\vosk0001.sav", "C:\\game\\save\\", "vosk0001.sav"},
        {"/home/u/save/a.png", "/home/u/save/", "a.png"},
        {"name.txt", "", "name.txt"},
        {"folder/", "folder/", ""},
    };
    for (const auto& c : cases) {
        std::string folder = "x", file = "y";
        SplitPath(c.path, folder, file);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
    }
}

TEST(TextToolkitTest, SplitsIntoANewVector) {
    // These overloads return a new vector with the same fields as the appending forms.
    EXPECT_EQ(SplitByComma(",a,"), (Fields{"", "a", ""}));
    EXPECT_EQ(SplitByComma(""), Fields{""});
    EXPECT_EQ(SplitByBlanks("a\t b"), (Fields{"a", "", "b"}));
}

TEST(TextToolkitTest, EndsWithIgnoringAsciiCase) {
    const struct {
        const char* text;
        const char* suffix;
        bool result;
    } cases[] = {{"bg_FIXED.Png", "_fixed.png", true},
                 {"x_ov.png", "_sc.png", false},
                 {".png", ".png", true},
                 {"png", ".png", false},
                 {"", "", true},
                 {"a", "", true},
                 {"A\xC1", "a\xE1", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(EndsWithIgnoringAsciiCase(c.text, c.suffix), c.result)
            << c.text << " " << c.suffix;
    }
}

TEST(TextToolkitTest, FileNamePart) {
    // Cuts after whichever separator, '/' or '\\', comes last: "a/b\\c" gives "c", and a trailing
    // separator gives "". NameSet::AddFileName splits on backslash only.
    EXPECT_EQ(FileNamePart("voice\\ab-001.ogg"), "ab-001.ogg");
    EXPECT_EQ(FileNamePart("a/b\\c"), "c");
    EXPECT_EQ(FileNamePart("name"), "name");
    EXPECT_EQ(FileNamePart("folder/"), "");
}

}  // namespace
}  // namespace vosk
