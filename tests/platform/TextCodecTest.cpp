/*
 * Tests the cp932 and UTF-8 conversions and the UTF-8 code point helpers. The strict converters
 * return false on input the target cannot represent or on input that is cut short, and a refusal
 * leaves the output empty. The lossy converter puts a question mark in place of each bad byte.
 * Utf8CodePoints skips stray continuation bytes but yields nothing for overlong, surrogate,
 * truncated or out-of-range sequences.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace vosk {
namespace {

TEST(TextCodecTest, RoundTripsJapaneseNames) {
    const std::string utf8 = "\xE6\xB8\x93 \xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xB5";  // 渓 イルサ
    std::string cp932;
    ASSERT_TRUE(Utf8ToCp932(utf8, cp932));
    // The space passes through unchanged between the two-byte characters.
    EXPECT_EQ(cp932, "\x8C\x6B \x83\x43\x83\x8B\x83\x54");
    std::string back;
    ASSERT_TRUE(Cp932ToUtf8(cp932, back));
    EXPECT_EQ(back, utf8);
}

TEST(TextCodecTest, RefusesWhatTheTargetCannotWrite) {
    // out starts non-empty so the test can tell a cleared output from one left untouched.
    std::string out = "old";
    EXPECT_FALSE(Utf8ToCp932("\xEB\x82\x98", out));  // a Hangul syllable
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Cp932ToUtf8("\x81", out));  // a lead byte without its trail byte
}

TEST(TextCodecTest, LossyConversionReplacesBadBytes) {
    EXPECT_EQ(Cp932ToUtf8Lossy("a\xFF"
                               "b"),
              "a?b");
    EXPECT_EQ(Cp932ToUtf8Lossy(""), "");
    EXPECT_EQ(Cp932ToUtf8Lossy("plain"), "plain");
}

TEST(TextCodecTest, CodePointsOfTypedText) {
    struct Case {
        std::string utf8;
        std::vector<u32> points;
    };
    const Case cases[] = {
        {"ab", {0x61, 0x62}},
        {"\xC3\xA9", {0xE9}},
        {"\xE3\x81\x82", {0x3042}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"a\x80"
         "b",
         {0x61, 0x62}},            // a stray continuation byte
        {"\xC0\xAF", {}},          // an overlong "/"
        {"\xED\xA0\x80", {}},      // a surrogate
        {"\xE3\x81", {}},          // cut short
        {"\xF4\x90\x80\x80", {}},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8CodePoints(c.utf8), c.points) << c.utf8;
        std::string back;
        for (const u32 p : c.points) back += Utf8FromCodePoint(p);
        // Round trips are checked only for fully valid input: a case with no points, or one with a
        // stray 0x80, cannot be rebuilt from its points.
        const bool valid = !c.points.empty() && c.utf8.find('\x80') == std::string::npos;
        if (valid) {
            EXPECT_EQ(back, c.utf8) << "round trip";
        }
    }
    // 0xD800 is the first surrogate and 0x110000 is one past the last code point; neither is
    // encoded, so both give an empty string.
    EXPECT_EQ(Utf8FromCodePoint(0xD800), "");
    EXPECT_EQ(Utf8FromCodePoint(0x110000), "");
}

}  // namespace
}  // namespace vosk
