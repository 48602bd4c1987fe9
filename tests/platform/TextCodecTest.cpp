#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(TextCodecTest, RoundTripsJapaneseNames) {
    const std::string utf8 = "\xE6\xB8\x93 \xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xB5";  // 渓 イルサ
    std::string cp932;
    ASSERT_TRUE(Utf8ToCp932(utf8, cp932));
    EXPECT_EQ(cp932, "\x8C\x6B \x83\x43\x83\x8B\x83\x54");
    std::string back;
    ASSERT_TRUE(Cp932ToUtf8(cp932, back));
    EXPECT_EQ(back, utf8);
}

TEST(TextCodecTest, RefusesWhatTheTargetCannotWrite) {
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

}  // namespace
}  // namespace vosk
