/*
 * Drives ScriptPool::ParseLine with one line per case in a table. Each case says whether parsing
 * succeeds, whether a statement is appended, and what its keyword, "[c]" tag, "!" flag and words
 * must be. The remaining tests check the pool link of statements and call SplitScriptWords
 * directly in both double-byte modes.
 */
#include "script/engine/ScriptTokenizer.h"

#include <gtest/gtest.h>

#include "script/engine/ScriptPool.h"

namespace vosk {
namespace {

// ok and appended vary separately. A line can succeed and add nothing (empty, leading blank, lone
// "*", blank after a prefix) or fail and add nothing. An empty keyword marks a comment, and a tag
// of 0 means no tag.
struct LineCase {
    const char* label;
    std::string line;
    bool ok;        // ParseLine's result
    bool appended;  // a statement was made
    std::string keyword;
    char tag;
    bool bang;
    std::vector<std::string> words;
};

// Every rule of the line tokenizer, one line each.
const LineCase kLineCases[] = {
    {"plain", ".wait 10", true, true, ".wait", 0, false, {"10"}},
    {"tagPrefix", "[x].wait 10", true, true, ".wait", 'x', false, {"10"}},
    {"bangPrefix", "!.wait 10", true, true, ".wait", 0, true, {"10"}},
    {"onlyOnePrefix", "[x]!.wait 10", false, false, "", 0, false, {}},
    {"bareTagPrefixFails", "[x]", false, false, "", 0, false, {}},
    {"blankAfterPrefixIsEmpty", "[x] .wait 10", true, false, "", 0, false, {}},
    {"twoBlanksGiveEmptyWord", ".wait 1  2", true, true, ".wait", 0, false, {"1", "", "2"}},
    {"trailingBlankGivesFinalEmptyWord", ".wait 1 ", true, true, ".wait", 0, false, {"1", ""}},
    {"tabSeparates", ".wait\t1\t2", true, true, ".wait", 0, false, {"1", "2"}},
    {"keywordAlone", ".end", true, true, ".end", 0, false, {}},
    {"asteriskIsEmpty", ".wait * 3", true, true, ".wait", 0, false, {"", "3"}},
    {"fullWidthAsteriskIsEmpty", ".wait \x81\x96", true, true, ".wait", 0, false, {""}},
    {"emptyLine", "", true, false, "", 0, false, {}},
    {"leadingBlank", " .wait 1", true, false, "", 0, false, {}},
    {"leadingTab", "\t.wait 1", true, false, "", 0, false, {}},
    {"onlyAsterisk", "*", true, false, "", 0, false, {}},
    {"unknownKeyword", ".nothing 1", false, false, "", 0, false, {}},
    {"keywordsAreCaseSensitive", ".SET a 1", false, false, "", 0, false, {}},
    {"hsvInSmallLetters", ".hsvfilter 1", false, false, "", 0, false, {}},
    {"fullWidthQuotes",
     ".debug \x81\x67hi\x81\x68",
     true,
     true,
     ".debug",
     0,
     false,
     {"\x93hi\x94"}},
    {"singleQuotesDashWave",
     ".debug \x81\x65\x81\x66\x81\x5C\x81\x60",
     true,
     true,
     ".debug",
     0,
     false,
     {"\x91\x92\x97\x98"}},
    {"angleQuotes", ".debug \x81\xE1x\x81\xE2", true, true, ".debug", 0, false, {"\xABx\xBB"}},
    {"fullWidthSpaceStaysInWord", ".debug a\x81\x40z", true, true, ".debug", 0, false, {"a z"}},
    {"otherDoubleByte",
     ".debug \x82\xA0\xE0\x40\xFC\xFC",
     true,
     true,
     ".debug",
     0,
     false,
     {"\xB6\xB6\xB6"}},
    {"leadByteTakesBlankAlong", ".debug \x82 x", true, true, ".debug", 0, false, {"\xB6x"}},
    {"leadByteAtEndDropped", ".debug ab\x81", true, true, ".debug", 0, false, {"ab"}},
    {"singleBytesAbove0x7F", ".debug \xA0\xFD", true, true, ".debug", 0, false, {"\xA0\xFD"}},
    {"quotesAndCommasUntouched",
     ".debug \"a b\",c",
     true,
     true,
     ".debug",
     0,
     false,
     {"\"a", "b\",c"}},
    {"commentKeepsWholeLine", "; a  comment ", true, true, "", 0, false, {"; a  comment "}},
};

class LineTokenizer : public ::testing::TestWithParam<LineCase> {};

// Each case uses a fresh pool, so the count must be exactly 0 or 1.
TEST_P(LineTokenizer, MakesTheStatementOfItsLine) {
    const LineCase& c = GetParam();
    ScriptPool pool({});
    EXPECT_EQ(pool.ParseLine(c.line), c.ok);
    // This is ASSERT so that GetStatement(0) is never read when nothing was appended.
    ASSERT_EQ(pool.GetStatementCount(), c.appended ? 1 : 0);
    if (!c.appended) return;
    const CommandBase* s = pool.GetStatement(0);
    EXPECT_EQ(s->GetKeyword(), c.keyword);
    EXPECT_EQ(s->GetTag(), c.tag);
    EXPECT_EQ(s->GetBangFlag(), c.bang);
    EXPECT_EQ(s->GetTokens(), c.words);
    // Comments carry an empty keyword, so their kind is looked up under ";".
    EXPECT_EQ(s->GetKindId(), pool.GetKeywords().KindIdOf(c.keyword.empty() ? ";" : c.keyword));
}

// The test names come from label, so every label must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Rules, LineTokenizer, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The .wait statement at index 0 points back to its pool, while the comment at index 1 holds null.
TEST(LineTokenizer, StatementsGetTheirPoolButCommentsDoNot) {
    ScriptPool pool({});
    ASSERT_TRUE(pool.ParseLine(".wait 1"));
    ASSERT_TRUE(pool.ParseLine(";x"));
    EXPECT_EQ(pool.GetStatement(0)->GetPool(), &pool);
    EXPECT_EQ(pool.GetStatement(1)->GetPool(), nullptr);
}

// In kKeep mode, double-byte pairs pass through unchanged. The same two bytes that
// fullWidthAsteriskIsEmpty turns into an empty word stay as they are here. Two blanks still yield
// an empty word.
TEST(LineTokenizer, MacroWordsKeepDoubleByteCharacters) {
    EXPECT_EQ(SplitScriptWords("@load \x82\xA0.png  1", DoubleByteMode::kKeep),
              (std::vector<std::string>{"@load", "\x82\xA0.png", "", "1"}));
    EXPECT_EQ(SplitScriptWords("@x \x81\x96", DoubleByteMode::kKeep),
              (std::vector<std::string>{"@x", "\x81\x96"}));
}

// The length argument keeps the NUL in the string. Everything after it, here " 2", is dropped.
TEST(LineTokenizer, NulEndsTheLine) {
    const std::string line(".wait 1\0 2", 10);
    EXPECT_EQ(SplitScriptWords(line, DoubleByteMode::kMap),
              (std::vector<std::string>{".wait", "1"}));
}

}  // namespace
}  // namespace vosk
