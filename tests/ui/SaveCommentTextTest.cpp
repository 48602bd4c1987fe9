#include <gtest/gtest.h>

#include "ui/SaveCommentText.h"

namespace vosk {
namespace {

TEST(SaveCommentText, TypedTextBecomesCp932) {
    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        {"at the gate", "at the gate"},
        {"\xE3\x81\x82\xE3\x81\x84", "\x82\xA0\x82\xA2"},  // two kana
        {"a#b\\c", "a#b\\c"},                              // the panel's filter widens them, once
        {"x\xF0\x9F\x98\x80y", "xy"},                      // an emoji cp932 lacks
        {"x\xFFy", "xy"},                                  // not UTF-8 at all
        {std::string(50, 'z'), std::string(50, 'z')},      // the field bounds what is typed
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveCommentFromTyped(c.typed), c.stored) << c.typed;
}

TEST(SaveCommentText, StoredCommentsAsThePanelDrawsThem) {
    struct Case {
        std::string cp932, shown;
    };
    const Case cases[] = {
        {"At the quay", "At the quay"},
        {"\x81\x94"
         "1 \x81\x8F",
         "#1 \xA5"},                 // what the filter made of "#" and "\\"
        {"\x82\x60\x82\x81", "Aa"},  // full-width letters
        {"\x82\xA0x", "?x"},         // a kana has no form here
        {"ab\x82", "ab?"},           // a lead byte at the end
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveCommentForDisplay(c.cp932), c.shown) << c.cp932;
}

}  // namespace
}  // namespace vosk
