#include <gtest/gtest.h>

#include "ui/SaveCommentText.h"

namespace vosk {
namespace {

TEST(SaveCommentText, TypedTextBecomesTheStoredComment) {
    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        {"at the gate", "at the gate"},
        {"\xE3\x81\x82\xE3\x81\x84", "\x82\xA0\x82\xA2"},  // two kana
        {"a#b",
         "a\x81\x94"
         "b"},                                         // "#" made full-width
        {"x\xF0\x9F\x98\x80y", "xy"},                  // an emoji cp932 lacks
        {"x\xFFy", "xy"},                              // not UTF-8 at all
        {std::string(50, 'z'), std::string(36, 'z')},  // longer than the field
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveCommentFromTyped(c.typed), c.stored) << c.typed;
}

}  // namespace
}  // namespace vosk
