// The statements that make a script a program, one table per statement: (script lines, variables
// before) -> (variables after, the line shown next, the engine's state) after the first frame.
// Every script ends in the message "end", so "the line shown next" tells where the script went.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "script/engine/ScriptPool.h"
#include "script/statements/CommandIf.h"
#include "script/statements/CommandSet.h"
#include "script/statements/CommandWait.h"
#include "script/statements/CommandWaitAnimation.h"
#include "shell/Scene.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

using test::EngineFixture;

struct StatementCase {
    const char* name;
    const char* lines;       // the statements under test, before the closing message
    const char* gameBefore;  // "a=1 b=2"
    const char* systemBefore;
    const char* gameAfter;
    const char* systemAfter;
    const char* shown;  // the message shown after the first frame ("" for none)
    i32 state;          // the engine's state after the first frame
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing parameter,
// so a failure names the row instead of dumping its bytes.
void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the entries with single spaces in the order the store yields them. The expected strings
// follow that order, e.g. "5=2 x=7 z=9", and an empty store gives "".
std::string Describe(const Variable& store) {
    std::string out;
    for (const auto& [name, value] : store.Entries()) {
        if (!out.empty()) out += ' ';
        out += name + "=" + value;
    }
    return out;
}

// Splits on single spaces and cuts each pair at its first '=', so "=6" sets the empty name to "6";
// an empty text adds nothing. Passing false to Set keeps these set-up values from reaching a
// listener.
void Fill(Variable& store, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(at, end - at);
        const size_t eq = pair.find('=');
        store.Set(pair.substr(0, eq), pair.substr(eq + 1), false);
        at = end + 1;
    }
}

// The engine runs one statement a frame: a few frames without time passing, so every statement
// up to the first wait that needs time (or the end) has run.
class StatementFixture : public EngineFixture {
  protected:
    // Twelve frames must outnumber the statements any script here runs before its first wait. The
    // loop stops early as soon as Update returns false.
    void RunToAWait() {
        for (int i = 0; i < 12; ++i) {
            if (!engine->Update()) return;
        }
    }
};

class StatementTable : public StatementFixture,
                       public ::testing::WithParamInterface<StatementCase> {
  protected:
    // Every script gets the closing message "end" appended. inc.sc is added for every row so that
    // the include rows find it and a goto can reach its label "inside". The stores are filled
    // before Start so the first statement already sees their values.
    void Run(const StatementCase& c) {
        archive.Add("t.sc", std::string(c.lines) + ".message 99 * * end\n");
        archive.Add("inc.sc", ".message 50 * * included\n.label inside\n");
        Fill(game, c.gameBefore);
        Fill(system, c.systemBefore);
        Start("t.sc");
        RunToAWait();
    }
};

// Each row is checked on four things: both stores, the text shown and the state. A row that stops
// at a wait expects "" and that wait's state.
TEST_P(StatementTable, FirstFrame) {
    const StatementCase& c = GetParam();
    Run(c);
    EXPECT_EQ(Describe(game), c.gameAfter);
    EXPECT_EQ(Describe(system), c.systemAfter);
    EXPECT_EQ(engine->GetMessageText(), c.shown);
    EXPECT_EQ(engine->GetState(), c.state);
}

// gtest accepts only letters, digits and underscores in these names and needs them to be unique
// within an instantiation, which the table names keep.
std::string CaseName(const ::testing::TestParamInfo<StatementCase>& info) {
    return info.param.name;
}

// With three words after ".set" the third is stored as written and the middle word can be
// anything. With five, both operands are looked up as variable names in either store: "5" reads
// the variable named 5, and an absent one reads as 0 (7+0=7). Text reads as 0 ("six", "@3").
// Division or remainder by zero gives 0 and the script goes on. INT_MIN / -1 gives INT_MAX and
// INT_MIN % -1 gives 0. A value past 32 bits clamps to 2147483647 when read, and 2147483647+1
// wraps. Any other word count stores nothing.
constexpr StatementCase kSetCases[] = {
    {"LiteralIsStoredAsWritten", ".set flag = 1\n", "", "", "flag=1", "", "end", kStateTyping},
    {"LiteralIsNotLookedUp", ".set z = x\n", "x=7", "", "x=7 z=x", "", "end", kStateTyping},
    {"AnySecondWord", ".set z : on\n", "", "", "z=on", "", "end", kStateTyping},
    {"OperandsAreVariables", ".set z = x - y\n", "x=7", "y=3", "x=7 z=4", "y=3", "end",
     kStateTyping},
    {"NumberOperandIsAName", ".set z = x + 5\n", "x=7", "", "x=7 z=7", "", "end", kStateTyping},
    {"VariableNamedByANumber", ".set z = x + 5\n", "5=2 x=7", "", "5=2 x=7 z=9", "", "end",
     kStateTyping},
    {"Or", ".set z = a | b\n", "a=5 b=2", "", "a=5 b=2 z=7", "", "end", kStateTyping},
    {"And", ".set z = a & b\n", "a=6 b=3", "", "a=6 b=3 z=2", "", "end", kStateTyping},
    // A lone "*" reaches the statement as an empty word, which multiplies too.
    {"Multiply", ".set z = a * b\n", "a=6 b=-3", "", "a=6 b=-3 z=-18", "", "end", kStateTyping},
    {"DivideTruncates", ".set z = a / b\n", "a=-7 b=2", "", "a=-7 b=2 z=-3", "", "end",
     kStateTyping},
    {"RemainderKeepsTheSign", ".set z = a % b\n", "a=-7 b=2", "", "a=-7 b=2 z=-1", "", "end",
     kStateTyping},
    {"UnknownOperatorTakesTheFirst", ".set z = a ^ b\n", "a=6 b=3", "", "a=6 b=3 z=6", "", "end",
     kStateTyping},
    {"TextOperandIsZero", ".set z = a + b\n", "a=six b=@3", "", "a=six b=@3 z=0", "", "end",
     kStateTyping},
    {"DivisionByZeroGivesZero", ".set z = a / b\n.message 1 * * after\n", "a=7", "", "a=7 z=0", "",
     "after", kStateTyping},
    {"RemainderByZeroGivesZero", ".set z = a % b\n", "a=7 b=0", "", "a=7 b=0 z=0", "", "end",
     kStateTyping},
    {"SmallestByMinusOneSaturates", ".set z = a / b\n", "a=-2147483648 b=-1", "",
     "a=-2147483648 b=-1 z=2147483647", "", "end", kStateTyping},
    {"SmallestRemainderMinusOne", ".set z = a % b\n", "a=-2147483648 b=-1", "",
     "a=-2147483648 b=-1 z=0", "", "end", kStateTyping},
    {"NumbersBeyond32BitsAreHeld", ".set z = a + b\n", "a=99999999999 b=0", "",
     "a=99999999999 b=0 z=2147483647", "", "end", kStateTyping},
    {"SumWrapsAround", ".set z = a + b\n", "a=2147483647 b=1", "", "a=2147483647 b=1 z=-2147483648",
     "", "end", kStateTyping},
    {"TooFewWordsStoresNothing", ".set z =\n", "", "", "", "", "end", kStateTyping},
    {"TooManyWordsStoresNothing", ".set z = a + b c\n", "a=1", "", "a=1", "", "end", kStateTyping},
    {"GlobalLiteral", ".setGlobal flag = 1\n", "", "", "", "flag=1", "end", kStateTyping},
    {"GlobalComputes", ".setGlobal z = x - y\n", "x=7", "y=3", "x=7", "y=3 z=4", "end",
     kStateTyping},
};
// Names come out as Set/StatementTable.FirstFrame/<row name>, so a single row can be run with a
// gtest filter on that suffix.
INSTANTIATE_TEST_SUITE_P(Set, StatementTable, ::testing::ValuesIn(kSetCases), CaseName);

// ".if" takes exactly four words (left, operator, right, label) and jumps only when the comparison
// holds. Any other count, or an unknown operator such as "=", goes on to the next line. A name is
// looked up in the game store before the system store. "10" compares as a number, yet "-1" with no
// variable of that name does not make x=-1 equal; a variable named "-1" that holds -1 does. Two
// texts both read as 0, so they are equal and never unequal.
constexpr StatementCase kIfCases[] = {
    {"LessThanALiteralJumps", ".if x < 10 yes\n.message 1 * * no\n.label yes\n", "x=7", "", "x=7",
     "", "end", kStateTyping},
    {"FalseGoesOn", ".if x > 10 yes\n.message 1 * * no\n.label yes\n", "x=7", "", "x=7", "", "no",
     kStateTyping},
    {"MinusOneIsAVariable", ".if x == -1 yes\n.message 1 * * no\n.label yes\n", "x=-1", "", "x=-1",
     "", "no", kStateTyping},
    {"MinusOneVariableHolds", ".if x == -1 yes\n.message 1 * * no\n.label yes\n", "-1=-1 x=-1", "",
     "-1=-1 x=-1", "", "end", kStateTyping},
    {"TextsReadAsZeroAreEqual", ".if a == b yes\n.message 1 * * no\n.label yes\n", "a=up b=down",
     "", "a=up b=down", "", "end", kStateTyping},
    {"TextsReadAsZeroNotUnequal", ".if a != b yes\n.message 1 * * no\n.label yes\n", "a=up b=down",
     "", "a=up b=down", "", "no", kStateTyping},
    {"GlobalIsFoundSecond", ".if g >= 3 yes\n.message 1 * * no\n.label yes\n", "", "g=3", "", "g=3",
     "end", kStateTyping},
    {"LocalIsFoundFirst", ".if g <= 0 yes\n.message 1 * * no\n.label yes\n", "g=0", "g=3", "g=0",
     "g=3", "end", kStateTyping},
    {"ThreeWordsNeverJump", ".if x < yes\n.message 1 * * no\n.label yes\n", "", "", "", "", "no",
     kStateTyping},
    {"FiveWordsNeverJump", ".if x < 10 yes more\n.message 1 * * no\n.label yes\n", "", "", "", "",
     "no", kStateTyping},
    {"UnknownOperatorNeverHolds", ".if x = 0 yes\n.message 1 * * no\n.label yes\n", "", "", "", "",
     "no", kStateTyping},
};
INSTANTIATE_TEST_SUITE_P(If, StatementTable, ::testing::ValuesIn(kIfCases), CaseName);

// ".goto" jumps to the last label of that name and goes on when there is none. "#include" runs the
// included lines in place, and a goto placed before it reaches a label inside it; a missing
// include goes on. ".deleteVar" removes the name from both stores. With no word it removes the
// empty name, which "*" names in ".set" and ".if": here both "=6" and the 5 just set are gone, so
// the ".if" falls through to "gone". ".exec", ".debug" and comments go on; ".end" stops with
// nothing shown and state kStateRun.
constexpr StatementCase kFlowCases[] = {
    {"GotoSkipsToTheLabel", ".goto on\n.message 1 * * skipped\n.label on\n", "", "", "", "", "end",
     kStateTyping},
    {"LaterLabelWins", ".goto on\n.label on\n.message 1 * * first\n.label on\n", "", "", "", "",
     "end", kStateTyping},
    {"MissingLabelGoesOn", ".goto nowhere\n.message 1 * * next\n", "", "", "", "", "next",
     kStateTyping},
    {"IncludeRunsInPlace", "#include inc.sc\n", "", "", "", "", "included", kStateTyping},
    {"IncludedLabelIsReached", ".goto inside\n#include inc.sc\n", "", "", "", "", "end",
     kStateTyping},
    {"FailedIncludeGoesOn", "#include missing.sc\n.message 1 * * next\n", "", "", "", "", "next",
     kStateTyping},
    {"DeleteVarRemovesFromBoth", ".deleteVar x\n", "x=1 y=2", "x=3", "y=2", "", "end",
     kStateTyping},
    {"DeleteVarOfNothing", ".deleteVar nothing\n", "y=2", "", "y=2", "", "end", kStateTyping},
    // A bare ".deleteVar" names the empty name, which "*" stands for in the other statements.
    {"BareDeleteVarRemovesTheEmptyName",
     ".set * = 5\n.deleteVar\n.if * == 5 kept\n.message 1 * * gone\n.label kept\n", "y=2", "=6",
     "y=2", "", "gone", kStateTyping},
    {"ExecRunsNothing", ".exec rm -rf /\n", "", "", "", "", "end", kStateTyping},
    {"DebugAndCommentGoOn", ".debug here\n; a comment\n", "", "", "", "", "end", kStateTyping},
    {"EndStopsTheScript", ".end\n", "", "", "", "", "", kStateRun},
};
INSTANTIATE_TEST_SUITE_P(Flow, StatementTable, ::testing::ValuesIn(kFlowCases), CaseName);

constexpr StatementCase kPragmaCases[] = {
    {"MonologueIsPassedOver",
     ".pragma monologue\n.message 1 * * inside\n.pragma monologue_end\n.message 2 * * after\n", "",
     "", "", "", "after", kStateTyping},
    {"AdjacentEndIsNotTheEnd",
     ".pragma monologue\n.pragma monologue_end\n.message 1 * * inside\n"
     ".pragma monologue_end\n.message 2 * * after\n",
     "", "", "", "", "after", kStateTyping},
    {"MonologueWithoutEndGoesOn", ".pragma monologue\n.message 1 * * next\n", "", "", "", "",
     "next", kStateTyping},
    {"ClearLocal", ".pragma clear_local_variables\n", "a=1", "b=2", "", "b=2", "end", kStateTyping},
    {"ClearGlobal", ".pragma clear_global_variables\n", "a=1", "b=2", "a=1", "", "end",
     kStateTyping},
    {"LetterCaseCounts", ".pragma Clear_Local_Variables\n", "a=1", "", "a=1", "", "end",
     kStateTyping},
};
INSTANTIATE_TEST_SUITE_P(Pragma, StatementTable, ::testing::ValuesIn(kPragmaCases), CaseName);

// A wait that needs time leaves nothing shown and sets its own state: kStateWait, kStateTimer or
// kStateBgm. ".waitTimer" goes on at once when the timer is already past its target (200 set, 100
// asked), but a negative target still waits. ".waitBGM -1" also waits, and ".waitAnimation" with
// no layers ends at once.
constexpr StatementCase kWaitCases[] = {
    {"Wait", ".wait 30\n", "", "", "", "", "", kStateWait},
    {"WaitTimer", ".waitTimer 300\n", "", "", "", "", "", kStateTimer},
    {"WaitTimerAlreadyPassed", ".setTimer 200\n.waitTimer 100\n", "", "", "", "", "end",
     kStateTyping},
    {"NegativeWaitTimerWaits", ".setTimer 2000\n.waitTimer -1\n", "", "", "", "", "", kStateTimer},
    {"WaitAnimationWithoutLayersEnds", ".waitAnimation\n", "", "", "", "", "end", kStateTyping},
    {"WaitBGM", ".waitBGM 500\n", "", "", "", "", "", kStateBgm},
    {"NegativeWaitBGMWaits", ".waitBGM -1\n", "", "", "", "", "", kStateBgm},
};
INSTANTIATE_TEST_SUITE_P(Wait, StatementTable, ::testing::ValuesIn(kWaitCases), CaseName);

// Fixture for tests that write their own scripts and move time with Tick between runs of frames.
class StatementTest : public StatementFixture {};

// The countdown starts at 30. After 29 ticks the wait still holds, and the thirtieth tick lets the
// next line run, so the wait ends on its own last tick rather than one tick later.
TEST_F(StatementTest, WaitCountsDownThenGoesOn) {
    archive.Add("w.sc", ".wait 30\n.message 1 * * after\n");
    Start("w.sc");
    RunToAWait();
    EXPECT_EQ(ticks.waitCountdown, 30u);
    Tick(29);
    RunToAWait();
    EXPECT_EQ(engine->GetState(), kStateWait);
    Tick();
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "after");
}

// Switching to skip mode ends all three waits in one run of frames without a single tick,
// including the two with negative targets.
TEST_F(StatementTest, SkipKeyEndsEveryWait) {
    archive.Add("w.sc", ".wait 300\n.waitTimer -1\n.waitBGM -1\n.message 1 * * after\n");
    Start("w.sc");
    RunToAWait();
    EXPECT_EQ(engine->GetState(), kStateWait);
    engine->SetPlayMode(kPlaySkip);
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "after");
}

// skip_disable holds the first wait for its full 300 ticks even though skip mode was set before
// the first frame. Once skip_enable has run, the second wait ends with no tick at all.
TEST_F(StatementTest, SkipDisableHoldsTheWaitUntilSkipEnable) {
    archive.Add("w.sc",
                ".pragma skip_disable\n.wait 300\n.pragma skip_enable\n"
                ".wait 300\n.message 1 * * after\n");
    Start("w.sc");
    engine->SetPlayMode(kPlaySkip);
    RunToAWait();
    EXPECT_EQ(engine->GetState(), kStateWait) << "skipping is not allowed";
    Tick(300);
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "after") << "the second wait is skipped";
}

// disable_control locks input while the first wait runs, and after enable_control the second wait
// finds input unlocked.
TEST_F(StatementTest, ControlFlagsFollowThePragma) {
    archive.Add("c.sc", ".pragma disable_control\n.wait 10\n.pragma enable_control\n.wait 10\n");
    Start("c.sc");
    RunToAWait();
    EXPECT_TRUE(engine->IsInputLocked());
    Tick(10);
    RunToAWait();
    EXPECT_FALSE(engine->IsInputLocked());
}

// The timer counts ticks from the value set. Starting from 0, 299 ticks still leave kStateTimer
// and the 300th reaches the target.
TEST_F(StatementTest, SetTimerThenWaitTimerResumesAtTheTarget) {
    archive.Add("w.sc", ".setTimer 0\n.waitTimer 300\n.message 1 * * after\n");
    Start("w.sc");
    RunToAWait();
    Tick(299);
    RunToAWait();
    EXPECT_EQ(engine->GetState(), kStateTimer);
    Tick();
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "after");
}

// Every form parses, so a bad argument never rejects the line. An unreadable or missing tick count
// falls back to 0, and an unreadable animation id falls back to -1 with the flag set; a stray word
// after a valid id leaves the id as read. The checks pick statements by their position in parse
// order.
TEST_F(StatementTest, WaitArgumentsFallBackToTheirDefaults) {
    ScriptPool pool({});
    for (const char* line : {".wait", ".wait @", ".wait x", ".waitAnimation", ".waitAnimation @ 1",
                             ".waitAnimation 3 t"}) {
        ASSERT_TRUE(pool.ParseLine(line)) << line;
    }
    EXPECT_EQ(static_cast<const CommandWait*>(pool.GetStatement(1))->GetTicks(), 0);
    EXPECT_EQ(static_cast<const CommandWait*>(pool.GetStatement(2))->GetTicks(), 0);
    const auto* any = static_cast<const CommandWaitAnimation*>(pool.GetStatement(4));
    EXPECT_EQ(any->GetId(), -1);
    EXPECT_TRUE(any->GetFlag());
    EXPECT_EQ(static_cast<const CommandWaitAnimation*>(pool.GetStatement(5))->GetId(), 3);
}

// The scene hears one removal per store for each .deleteVar, so the names arrive in pairs. This
// includes a name that neither store held ("gone") and the empty name of a bare .deleteVar. The
// game store ends up marked as changed.
TEST_F(StatementTest, DeletionIsSavedAndTheSceneToldOncePerStore) {
    struct Listening : Scene {
        std::vector<std::string> removed;
        void OnVariableRemoved(Variable&, const std::string& name) override {
            removed.push_back(name);
        }
    } listening;
    scene = &listening;
    archive.Add("d.sc", ".deleteVar gone\n.deleteVar x\n.deleteVar\n.message 1 * * after\n");
    game.Set("x", "1", false);
    game.SetKeptInFile(false);
    Start("d.sc");
    game.SaveFile();  // clears the changed mark of the set-up
    RunToAWait();
    EXPECT_EQ(listening.removed, (std::vector<std::string>{"gone", "gone", "x", "x", "", ""}));
    EXPECT_TRUE(game.IsDirty()) << "the deletion is written with the next save";
    // listening lives on this test's stack, so the fixture's pointer is cleared before it goes out
    // of scope.
    scene = nullptr;
}

// Script a stops at .chain, so its next line never shows. b starts at the label named after '#'
// and passes over its first message.
TEST_F(StatementTest, ChainNamesTheNextScriptAndItRuns) {
    archive.Add("a.sc", ".set n = 1\n.chain b.sc#there\n.message 1 * * not here\n");
    archive.Add("b.sc", ".message 2 * * skipped\n.label there\n.message 3 * * there\n");
    Start("a.sc");
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "there");
    EXPECT_FALSE(system.Exists("NEXT")) << "taken once the next script starts";
}

// With no such script the run ends: Update then returns false, and NEXT is not left behind in the
// system store.
TEST_F(StatementTest, ChainToAMissingScriptEndsWithALogLine) {
    archive.Add("a.sc", ".chain nothing.sc\n");
    Start("a.sc");
    RunToAWait();
    EXPECT_FALSE(engine->Update());
    EXPECT_FALSE(system.Exists("NEXT"));
}

// A missing include, like a ".set" or ".if" whose words fit no form, only does nothing, which
// the log tells; no box stops the first script.
TEST_F(StatementTest, AMissingIncludeShowsNoBoxWhileTheFirstScriptLoads) {
    // ".set a" and ".if a b" fit no form, and the include names no script in the archive. Start
    // must still leave errors empty, and the run still reaches the last line.
    archive.Add("a.sc", ".set a\n.if a b\n#include missing.sc\n.message 1 * * still here\n");
    Start("a.sc");
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "still here");
}

// Here the bad ".set" is in the chained script, which the engine loads rather than Start. It also
// adds nothing to errors, and b's message still shows.
TEST_F(StatementTest, ErrorsAreSilentWhileAChainedScriptLoads) {
    archive.Add("a.sc", ".chain b.sc\n");
    archive.Add("b.sc", ".set a\n.message 1 * * b\n");
    Start("a.sc");
    RunToAWait();
    EXPECT_EQ(engine->GetMessageText(), "b");
    EXPECT_TRUE(errors.empty());
}

// A zero divisor sets the flag and gives 0. The flag is written on every call: after two failures,
// INT_MIN / -1 clears it and returns INT_MAX.
TEST(ScriptOperator, ZeroDivisorsFail) {
    bool failed = false;
    EXPECT_EQ(ApplyScriptOperator("/", 5, 0, failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ApplyScriptOperator("%", INT_MIN, 0, failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ApplyScriptOperator("/", INT_MIN, -1, failed), INT_MAX);
    EXPECT_FALSE(failed);
}

// Holds compares the numeric readings: "007" and "7" both read 7, and "-5" is below "3". Two texts
// that both read 0 count as equal, so "!=" fails for "a" and "b".
TEST(IfComparison, EqualTextsHoldEvenWhenTheyReadAsNumbers) {
    EXPECT_TRUE(CommandIf::Holds("==", "007", "7"));
    EXPECT_FALSE(CommandIf::Holds("!=", "a", "b"));
    EXPECT_TRUE(CommandIf::Holds("<", "-5", "3"));
}

}  // namespace
}  // namespace vosk
