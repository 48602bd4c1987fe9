/*
 * Statements come either from a ScriptPool that parses script lines or from the prototypes a
 * KeywordTable finds, and CreateInstance turns either kind into a fresh statement. These tests
 * check what such a fresh statement keeps and which defaults the base gives it. They also check
 * how ignored lines reach the pool's log, how the script error box is requested, how the static
 * token readers for integers and flags behave, and how a message statement splits its tokens.
 */
#include "script/statements/CommandBase.h"

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "script/engine/KeywordTable.h"
#include "script/engine/ScriptPool.h"
#include "script/statements/CommandMessage.h"

namespace vosk {
namespace {

TEST(CommandBase, CreateInstanceCopiesOnlyEngineAndKindId) {
    auto* engine = reinterpret_cast<ScriptEngine*>(0x2000);  // never dereferenced
    ScriptPoolSetup setup;
    setup.engine = engine;
    ScriptPool pool(setup);
    ASSERT_TRUE(pool.ParseLine("[q].wait 1 2"));
    const CommandBase* parsed = pool.GetStatement(0);
    // The fresh instance keeps only the engine and the kind id of the parsed statement; keyword,
    // tokens, tag, flag and pool all go back to empty, and it has no clone.
    const auto fresh = parsed->CreateInstance();
    EXPECT_EQ(fresh->GetEngine(), engine);
    EXPECT_EQ(fresh->GetKindId(), 43);
    EXPECT_TRUE(fresh->GetKeyword().empty());
    EXPECT_TRUE(fresh->GetTokens().empty());
    EXPECT_EQ(fresh->GetTag(), 0);
    EXPECT_FALSE(fresh->GetBangFlag());
    EXPECT_EQ(fresh->GetPool(), nullptr);
    EXPECT_EQ(fresh->Clone(), nullptr);
}

TEST(CommandBase, BaseDefaults) {
    // The prototype comes from a table built with no engine. Every base hook answers true, and -1
    // stands for no next stage and no message id.
    const KeywordTable table(nullptr);
    const auto s = table.Find(".wait")->CreateInstance();
    EXPECT_TRUE(s->Execute());
    EXPECT_TRUE(s->Prefetch());
    EXPECT_TRUE(s->Verify());
    EXPECT_EQ(s->GetNextStageIndex(), -1);
    EXPECT_EQ(s->GetMessageId(), -1);
    // A message id of -1 is never matched here, even though GetMessageId returns -1.
    EXPECT_FALSE(s->HasMessageId(-1));
    EXPECT_TRUE(s->OnLoad(nullptr));
    EXPECT_TRUE(s->AfterLoad(nullptr));
}

TEST(CommandBase, StatementsWithoutTheirOwnParserKeepTheirWordsAndDoNothing) {
    ScriptPool pool({});
    ASSERT_TRUE(pool.ParseLine(".exec now"));
    ASSERT_TRUE(pool.ParseLine(".playBGM bgm01 1 2 100"));
    EXPECT_EQ(pool.GetStatement(1)->GetTokens(), (TokenList{"bgm01", "1", "2", "100"}));
    EXPECT_TRUE(pool.GetStatement(0)->Execute());
    EXPECT_TRUE(pool.GetStatement(1)->Execute());
}

TEST(CommandBase, IgnoredLinesGoToThePoolsLogCutToTheirBuffer) {
    std::vector<std::string> logged;
    ScriptPoolSetup setup;
    setup.log = [&](const std::string& line) { logged.push_back(line); };
    ScriptPool pool(setup);
    ASSERT_TRUE(pool.ParseLine(".wait 1"));
    const std::string longWord(600, 'w');
    // The word is 600 characters, so "bad argument " plus the word is longer than 255. Only its
    // first 255 characters go between the prefix and the suffix.
    pool.GetStatement(0)->ReportIgnoredLine("bad argument %s at %d", longWord.c_str(), 3);
    ASSERT_EQ(logged.size(), 1u);
    // A line that came from no script file is named by its keyword.
    EXPECT_EQ(logged[0], "Script error: (.wait): " +
                             ("bad argument " + longWord).substr(0, 255) +
                             "; the line does nothing");
    pool.GetStatement(0)->ReportIgnoredLine("short %d", 7);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1], "Script error: (.wait): short 7; the line does nothing");
    // A statement outside a pool (a prototype) reports nowhere.
    const KeywordTable table(nullptr);
    // A prototype belongs to no pool, so the log is not called and the count stays at 2.
    table.Find(".wait")->CreateInstance()->ReportIgnoredLine("x");
    EXPECT_EQ(logged.size(), 2u);
}

TEST(CommandBase, TheErrorBoxIsAnOkBoxWithTheScriptErrorCaption) {
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return int{kIdOk};
    });
    ShowScriptErrorBox("line 3: bad");
    // The handler is reset to empty so that later tests do not feed this vector.
    SetMessageBoxHandler({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "line 3: bad");
    EXPECT_EQ(boxes[0].caption, "\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x47\x83\x89\x81\x5b");
    // Only the button bits are compared, so other flags in the request may be set.
    EXPECT_EQ(boxes[0].flags & kMbButtonMask, kMbOk);
}

struct IntCase {
    const char* token;
    i32 expected;
};

TEST(CommandBase, IntegerArgumentsReadAsScanfDecimal) {
    const IntCase cases[] = {{"12", 12},
                             {"-4", -4},
                             {" 7", 7},
                             {"12abc", 12},
                             {"", 5},
                             {"@x", 5},
                             {"x", 5},
                             {"+3", 3},
                             {"-", 5},
                             {"99999999999", 2147483647},
                             {"-99999999999", -2147483647 - 1}};
    // Leading blanks are skipped and reading stops at the first non-digit: "12abc" gives 12. A
    // token with no digits, such as "", "@x" or "-", gives the default 5. Values out of range
    // clamp to the i32 limits.
    for (const IntCase& c : cases)
        EXPECT_EQ(CommandBase::ParseIntToken(c.token, 5), c.expected) << c.token;
}

TEST(CommandBase, FlagArgumentsAreTrueOnlyForDigitsOneToNineAndT) {
    // Only the first character counts, so "9x" and "True" are true, while " 1" is false because of
    // its leading space.
    for (const char* yes : {"1", "9x", "t", "True"})
        EXPECT_TRUE(CommandBase::ParseFlagToken(yes)) << yes;
    for (const char* no : {"", "0", "f", "F", "yes", "-1", " 1"})
        EXPECT_FALSE(CommandBase::ParseFlagToken(no)) << no;
}

struct MessageCase {
    const char* label;
    TokenList tokens;
    i32 id;
    std::string voice, speaker, text;
};

TEST(CommandMessage, ParsesIdVoiceSpeakerAndJoinedText) {
    // Unlike ParseIntToken's default, a non-numeric id reads as 0. Blank tokens are dropped from
    // the joined text. With fewer than four tokens the id stays -1 and every string stays empty.
    const MessageCase cases[] = {
        {"full", {"12", "v012", "Tavel", "Hello", "there"}, 12, "v012", "Tavel", "Hello there"},
        {"blankRunsCollapse", {"3", "", "A", "", "x", "", "y", ""}, 3, "", "A", "x y"},
        {"atIdIsZero", {"@", "v", "s", "t"}, 0, "v", "s", "t"},
        {"wordIdIsZero", {"abc", "v", "s", "t"}, 0, "v", "s", "t"},
        {"tooShortStoresNothing", {"12", "v", "s"}, -1, "", "", ""},
    };
    const KeywordTable table(nullptr);
    for (const MessageCase& c : cases) {
        auto s = table.Find(".message")->CreateInstance();
        s->Parse(c.tokens);
        const auto& m = dynamic_cast<const CommandMessage&>(*s);
        EXPECT_EQ(m.GetMessageId(), c.id) << c.label;
        EXPECT_EQ(m.GetVoice(), c.voice) << c.label;
        EXPECT_EQ(m.GetSpeakerName(), c.speaker) << c.label;
        EXPECT_EQ(m.GetText(), c.text) << c.label;
        // Unlike the base, this check also holds for -1 when the token list was too short.
        EXPECT_EQ(m.HasMessageId(c.id), true) << c.label;
    }
}

}  // namespace
}  // namespace vosk
