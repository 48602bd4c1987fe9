/*
 * Checks how ScriptPool turns entries of a packed test archive into one flat, indexed list of
 * statements. The tests cover line splitting, dropping bad lines, includes loaded in place with
 * loops refused, and lookup of labels, stages and messages. Each test adds its entries first and
 * then calls Pool(), which opens the archive only once. The expected lists come from Describe,
 * which shows each statement as its keyword and words joined by "|".
 */
#include "script/engine/ScriptPool.h"

#include <gtest/gtest.h>

#include "script/statements/CommandInclude.h"
#include "tests/script/ScriptArchive.h"

namespace vosk {
namespace {

using namespace std::string_literals;
using test::Describe;
using Lines = std::vector<std::string>;

class ScriptPoolTest : public ::testing::Test {
  protected:
    // Packs the scripts, then makes a pool over the archive.
    ScriptPool& Pool() {
        // The pool is built on the first call only, so every archive_.Add must come before it;
        // entries added later never reach the pool.
        if (!pool_) {
            reader_ = archive_.Open();
            // This is EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a
            // function that returns a reference.
            EXPECT_NE(reader_, nullptr);
            pool_ = std::make_unique<ScriptPool>(archive_.Setup(reader_));
        }
        return *pool_;
    }

    test::ScriptArchive archive_;
    FileReader* reader_ = nullptr;
    std::unique_ptr<ScriptPool> pool_;
};

// The ""s literal keeps the embedded NUL, which a plain literal would end the string at. A lone CR
// is dropped without ending the line, so "d\r.debug e" becomes one statement with the words
// "d.debug" and "e" at index 3.
TEST_F(ScriptPoolTest, LinesEndAtLfAndNulWhileCrIsDropped) {
    archive_.Add("main.sc", ".debug a\r\n.debug b\n.debug c\0.debug d\r.debug e\n.debug f"s);
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Describe(Pool()),
              (Lines{".debug|a", ".debug|b", ".debug|c", ".debug|d.debug|e", ".debug|f"}));
    EXPECT_EQ(Pool().GetStatement(3)->GetTokens(), (TokenList{"d.debug", "e"}));
    EXPECT_EQ(Pool().GetScriptName(), "main.sc");
}

// ".bogus" is dropped, and loading goes on. The empty line and the line with a leading blank make
// no statement.
TEST_F(ScriptPoolTest, UnknownKeywordsAreDroppedAndLoadingGoesOn) {
    archive_.Add("main.sc", ".wait 1\n.bogus 2\n\n   indented\n.wait 3\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Describe(Pool()), (Lines{".wait|1", ".wait|3"}));
}

// An entry that is listed but empty fails like a missing one and adds no statements. A null reader
// fails at both entry points.
TEST_F(ScriptPoolTest, OpenFailsForMissingAndEmptyEntries) {
    archive_.Add("empty.sc", "");
    EXPECT_FALSE(Pool().Open("missing.sc", false));
    EXPECT_FALSE(Pool().Open("empty.sc", false));
    EXPECT_EQ(Pool().GetStatementCount(), 0);
    EXPECT_FALSE(Pool().OpenFromReader(nullptr, "main.sc", false));
    EXPECT_FALSE(Pool().LoadScript(nullptr, false));
}

// A label maps to a statement index, and a second ".label top" at index 2 replaces index 0.
// Lookups are case-sensitive, and EraseLabel reports true only while the label exists.
TEST_F(ScriptPoolTest, TheLaterLabelWins) {
    archive_.Add("main.sc", ".label top\n.wait 1\n.label top\n.label other\n.wait 2\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Pool().FindLabel("top"), 2);
    EXPECT_EQ(Pool().FindLabel("other"), 3);
    EXPECT_EQ(Pool().FindLabel("Top"), -1);
    EXPECT_TRUE(Pool().EraseLabel("other"));
    EXPECT_FALSE(Pool().EraseLabel("other"));
    EXPECT_EQ(Pool().FindLabel("other"), -1);
}

// With no statements there is nothing for the label to point at, so lookup still gives -1.
TEST_F(ScriptPoolTest, AddLabelOnAnEmptyPoolDoesNothing) {
    ScriptPool pool({});
    pool.AddLabel("x");
    EXPECT_EQ(pool.FindLabel("x"), -1);
}

// Each #include statement stays at its own index, and the included statements follow it directly,
// nested to any depth. So inA is at 2 and inB at 4. "end" is defined at 7 and 9; main.sc's label
// loads last and wins.
TEST_F(ScriptPoolTest, IncludesLoadInPlaceNestedWithTheirLabels) {
    archive_.Add("main.sc", ".wait 1\n#include a.sc\n.wait 9\n.label end\n");
    archive_.Add("a.sc", ".label inA\n#include b.sc\n.wait 2\n.label end\n");
    archive_.Add("b.sc", ".label inB\n.wait 3\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Describe(Pool()),
              (Lines{".wait|1", "#include|a.sc", ".label|inA", "#include|b.sc", ".label|inB",
                     ".wait|3", ".wait|2", ".label|end", ".wait|9", ".label|end"}));
    EXPECT_EQ(Pool().FindLabel("inA"), 2);
    EXPECT_EQ(Pool().FindLabel("inB"), 4);
    EXPECT_EQ(Pool().FindLabel("end"), 9);  // the including script's later label wins
    EXPECT_EQ(Pool().GetScriptName(), "main.sc");
}

// A failed include and a bare "#include" both stay as statements, and the next line still loads.
// Running OnLoad again fails both with the pool and with null.
TEST_F(ScriptPoolTest, AMissingIncludeFailsAndLoadingGoesOn) {
    archive_.Add("main.sc", "#include nowhere.sc\n#include\n.wait 1\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Describe(Pool()), (Lines{"#include|nowhere.sc", "#include", ".wait|1"}));
    EXPECT_FALSE(Pool().GetStatement(0)->OnLoad(&Pool()));
    EXPECT_FALSE(Pool().GetStatement(0)->OnLoad(nullptr));
}

// The repeated include matches the open script even though its case differs. It stays as a
// statement but loads nothing.
TEST_F(ScriptPoolTest, AScriptIncludingItselfIsRefusedAtTheRepeatedInclude) {
    archive_.Add("self.sc", ".wait 1\n#include SELF.sc\n.wait 2\n");
    ASSERT_TRUE(Pool().Open("self.sc", false));
    EXPECT_EQ(Describe(Pool()), (Lines{".wait|1", "#include|SELF.sc", ".wait|2"}));
}

// Trace: c's include of b is refused because b is still loading. Back in b, the include of a is
// refused because a is still loading.
TEST_F(ScriptPoolTest, ACycleOfIncludesIsRefusedAtTheRepeatedInclude) {
    archive_.Add("a.sc", ".wait a\n#include b.sc\n");
    archive_.Add("b.sc", ".wait b\n#include c.sc\n#include a.sc\n");
    archive_.Add("c.sc", ".wait c\n#include b.sc\n");
    ASSERT_TRUE(Pool().Open("a.sc", false));
    EXPECT_EQ(Describe(Pool()), (Lines{".wait|a", "#include|b.sc", ".wait|b", "#include|c.sc",
                                       ".wait|c", "#include|b.sc", "#include|a.sc"}));
}

// The loop guard covers only scripts that are still loading, so part.sc loads fully both times.
TEST_F(ScriptPoolTest, AScriptCanBeIncludedAgainOnceItHasLoaded) {
    archive_.Add("main.sc", "#include part.sc\n#include part.sc\n");
    archive_.Add("part.sc", ".wait p\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Describe(Pool()),
              (Lines{"#include|part.sc", ".wait|p", "#include|part.sc", ".wait|p"}));
}

// Indices are: .stage a 0, .wait 1, #include 2, .stage b 3, .stage c 4. Each stage links to the
// next stage, and the last links to -1. FindStageBefore includes its own index (4 gives 4), and 5,
// past the end, gives -1.
TEST_F(ScriptPoolTest, StageStatementsAreChainedAcrossIncludes) {
    archive_.Add("main.sc", ".stage a\n.wait 1\n#include s.sc\n.stage c\n");
    archive_.Add("s.sc", ".stage b\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Pool().GetStatement(0)->GetNextStageIndex(), 3);
    EXPECT_EQ(Pool().GetStatement(3)->GetNextStageIndex(), 4);
    EXPECT_EQ(Pool().GetStatement(4)->GetNextStageIndex(), -1);
    EXPECT_EQ(Pool().FindStageBefore(2), 0);
    EXPECT_EQ(Pool().FindStageBefore(4), 4);
    EXPECT_EQ(Pool().FindStageBefore(5), -1);
}

// Indices are: .wait 0, id 5 at 1, id 7 at 2, .select 3. FindNextMessageId searches from its index
// onward, including that index, so 2 gives 7, while 3 and any negative start give -1.
TEST_F(ScriptPoolTest, MessagesAreFoundByIdAndPosition) {
    archive_.Add("main.sc", ".wait 1\n.message 5 v A x\n.message 7 v A y\n.select a b\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_EQ(Pool().FindByMessageId(7), 2);
    EXPECT_EQ(Pool().FindByMessageId(6), -1);
    EXPECT_EQ(Pool().FindByMessageId(-1), -1);
    EXPECT_EQ(Pool().FindNextMessageId(0), 5);
    EXPECT_EQ(Pool().FindNextMessageId(2), 7);
    EXPECT_EQ(Pool().FindNextMessageId(3), -1);
    EXPECT_EQ(Pool().FindNextMessageId(-1), -1);
    EXPECT_TRUE(Pool().IsMessageStatement(Pool().GetStatement(1)));
    EXPECT_FALSE(Pool().IsMessageStatement(Pool().GetStatement(3)));
    EXPECT_FALSE(Pool().IsMessageStatement(nullptr));
}

// Only indices 0 to count-1 give a statement.
TEST_F(ScriptPoolTest, GetStatementOutOfRangeIsNull) {
    archive_.Add("main.sc", ".wait 1\n");
    ASSERT_TRUE(Pool().Open("main.sc", false));
    EXPECT_NE(Pool().GetStatement(0), nullptr);
    EXPECT_EQ(Pool().GetStatement(1), nullptr);
    EXPECT_EQ(Pool().GetStatement(-1), nullptr);
    EXPECT_TRUE(Pool().VerifyAll());
}

// Parsing stops at ".nope", so ".wait 2" is never reached while ".wait 1" stays. An empty line
// succeeds without adding a statement.
TEST_F(ScriptPoolTest, ParseLinesStopsAtTheFirstFailure) {
    ScriptPool pool({});
    EXPECT_FALSE(pool.ParseLines({".wait 1", ".nope", ".wait 2"}));
    EXPECT_EQ(Describe(pool), Lines{".wait|1"});
    EXPECT_TRUE(pool.ParseLines({".wait 3", ""}));
}

}  // namespace
}  // namespace vosk
