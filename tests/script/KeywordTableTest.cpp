/*
 * Checks the statement keyword table against kKeywords. Every keyword is found with its kind id,
 * and a pool's parsed statements report the same ids. Derived keywords build their own subclasses,
 * and two tables over one engine hold separate prototypes with equal ids. kKeywords is the
 * expected table read by three of the four tests.
 */
#include "script/engine/KeywordTable.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "script/engine/ScriptPool.h"
#include "script/statements/CommandComment.h"
#include "script/statements/CommandGoto.h"
#include "script/statements/CommandIf.h"
#include "script/statements/CommandMessage.h"
#include "script/statements/CommandSet.h"
#include "script/statements/CommandSetGlobal.h"
#include "script/statements/CommandStage.h"

namespace vosk {
namespace {

// A keyword as written in a script and the kind id its statement must report.
struct KeywordRow {
    const char* keyword;
    i32 kindId;
};

// The whole table: ranks in byte order of the 49 keywords.
const KeywordRow kKeywords[] = {
    {";", 48},
    {".label", 16},
    {".select", 33},
    {".panel", 21},
    {".movie", 18},
    {".movie2", 19},
    {".transition", 41},
    {".stage", 40},
    {".setFG", 35},
    {".char", 4},
    {".animation", 2},
    {".effect", 8},
    {".message", 17},
    {".HSVfilter", 1},
    {".overlay", 20},
    {".screen", 29},
    {".vscroll", 42},
    {".hscroll", 14},
    {".scroll", 30},
    {".scrollFG", 32},
    {".scrollAcc", 31},
    {".rotateBG", 27},
    {".rotateFG", 28},
    {".frame", 12},
    {".cutin", 5},
    {".wscroll", 47},
    {".endScroll", 10},
    {".shakeScreen", 38},
    {".set", 34},
    {".setGlobal", 36},
    {".deleteVar", 7},
    {".goto", 13},
    {".if", 15},
    {".playVoice", 25},
    {".playBGM", 22},
    {".playSE", 23},
    {".playSE2", 24},
    {".wait", 43},
    {".setTimer", 37},
    {".waitTimer", 46},
    {".waitAnimation", 44},
    {".waitBGM", 45},
    {".pragma", 26},
    {".exec", 11},
    {".sqz", 39},
    {".chain", 3},
    {".end", 9},
    {".debug", 6},
    {"#include", 0},
};

TEST(KeywordTable, HoldsEveryKeywordWithItsKindId) {
    const KeywordTable table(nullptr);
    // The table's size and the expected list's size are both held to kKeywordCount before each
    // keyword is looked up by name.
    ASSERT_EQ(table.Prototypes().size(), static_cast<size_t>(kKeywordCount));
    ASSERT_EQ(std::size(kKeywords), static_cast<size_t>(kKeywordCount));
    for (const KeywordRow& row : kKeywords) {
        ASSERT_NE(table.Find(row.keyword), nullptr) << row.keyword;
        EXPECT_EQ(table.KindIdOf(row.keyword), row.kindId) << row.keyword;
    }
    // Lookups match case exactly: '.Set' and '.hsvfilter' miss although '.set' and '.HSVfilter'
    // are present, giving nullptr from Find and -1 from KindIdOf.
    EXPECT_EQ(table.Find(".Set"), nullptr);
    EXPECT_EQ(table.KindIdOf(".hsvfilter"), -1);
    // Comment() is the same prototype object that Find returns for ';'.
    EXPECT_EQ(&table.Comment(), table.Find(";"));
}

TEST(KeywordTable, EveryStatementMadeFromTheTableReportsItsKindId) {
    ScriptPool pool({});
    for (const KeywordRow& row : kKeywords) {
        if (std::string(row.keyword) == "#include") continue;  // would try to load a script
        // Each keyword is parsed with a single argument, and the statement just appended is the
        // last one in the pool.
        ASSERT_TRUE(pool.ParseLine(std::string(row.keyword) + " 1")) << row.keyword;
        EXPECT_EQ(pool.GetStatement(pool.GetStatementCount() - 1)->GetKindId(), row.kindId)
            << row.keyword;
    }
    // The pool's stage and message kind ids are the ones listed for '.stage' and '.message'.
    EXPECT_EQ(pool.GetStageKindId(), 40);
    EXPECT_EQ(pool.GetMessageKindId(), 17);
}

TEST(KeywordTable, DerivedKeywordClassesMakeTheirOwnClass) {
    const KeywordTable table(nullptr);
    const auto ifStatement = table.Find(".if")->CreateInstance();
    const auto setGlobal = table.Find(".setGlobal")->CreateInstance();
    const auto gotoStatement = table.Find(".goto")->CreateInstance();
    const auto& ifRef = *ifStatement;
    const auto& setRef = *setGlobal;
    const auto& gotoRef = *gotoStatement;
    // typeid on the dereferenced objects gives their dynamic class: '.if' builds a CommandIf that
    // is also a CommandGoto, and '.setGlobal' builds a CommandSetGlobal that is also a CommandSet.
    EXPECT_EQ(typeid(ifRef), typeid(CommandIf));
    EXPECT_NE(dynamic_cast<CommandGoto*>(ifStatement.get()), nullptr);
    EXPECT_EQ(typeid(setRef), typeid(CommandSetGlobal));
    EXPECT_NE(dynamic_cast<CommandSet*>(setGlobal.get()), nullptr);
    EXPECT_EQ(typeid(gotoRef), typeid(CommandGoto));
}

TEST(KeywordTable, TwoPoolsHoldSeparatePrototypesWithEqualIds) {
    auto* engine = reinterpret_cast<ScriptEngine*>(0x1000);  // never dereferenced
    const KeywordTable a(engine);
    const KeywordTable b(engine);
    for (const KeywordRow& row : kKeywords) {
        // One engine still gives each table its own prototype objects, while the ids agree and
        // each prototype reports the engine it was built with.
        EXPECT_NE(a.Find(row.keyword), b.Find(row.keyword));
        EXPECT_EQ(a.KindIdOf(row.keyword), b.KindIdOf(row.keyword));
        EXPECT_EQ(a.Find(row.keyword)->GetEngine(), engine);
    }
}

}  // namespace
}  // namespace vosk
