/*
 * Drives ScriptingHelper, which turns '@' macro lines into script lines. Every macro line comes
 * back first as itself behind ';', followed by any generated '.char' or '.stage' lines. '@define'
 * records an stmapping_t per name. '@load' writes to the negated next slot and leaves it pending,
 * and the next '@stage' commits it, moving current and next up by 10, while later stages and
 * '@update' emit '.char keep' for committed slots. The last test parses macros and their literal
 * expansion in two pools and compares the statements.
 */
#include <gtest/gtest.h>

#include "script/engine/ScriptPool.h"
#include "script/engine/ScriptingHelper.h"
#include "tests/script/ScriptArchive.h"

namespace vosk {
namespace {

using Lines = std::vector<std::string>;

// Expects the line to be taken as a macro and returns what it produced.
Lines Expand(ScriptingHelper& macros, const std::string& line) {
    Lines out;
    EXPECT_TRUE(macros.ExpandLine(line, out)) << line;
    return out;
}

TEST(MacroExpander, LeavesOtherLinesAlone) {
    ScriptingHelper macros;
    Lines out = {"kept"};
    // Lines that are not macros, including one with a leading blank, return false and leave out
    // untouched.
    EXPECT_FALSE(macros.ExpandLine("", out));
    EXPECT_FALSE(macros.ExpandLine(".char pos 1 2 3", out));
    EXPECT_FALSE(macros.ExpandLine(" @define a 1 2 3", out));
    EXPECT_EQ(out, Lines{"kept"});
}

TEST(MacroExpander, DefinePosLoadStageWalkThroughTheSlots) {
    ScriptingHelper macros;
    // Argument 2 empty (two blanks): the base defaults to 100.
    EXPECT_EQ(Expand(macros, "@define kai  300 40"), Lines{";@define kai  300 40"});
    const stmapping_t& kai = macros.Defines().at("kai");
    // The limit is base + 100, and next starts one step of 10 above current.
    EXPECT_EQ(kai.base, 100);
    EXPECT_EQ(kai.limit, 200);
    EXPECT_EQ(kai.current, 100);
    EXPECT_EQ(kai.next, 110);
    EXPECT_EQ(kai.x, 300);
    EXPECT_EQ(kai.y, 40);
    EXPECT_FALSE(kai.active);
    EXPECT_FALSE(kai.pending);

    // While the slot is inactive, generated lines use the negated current slot; @pos also stores
    // the position that the following @load repeats.
    EXPECT_EQ(Expand(macros, "@pos kai 10 20"), (Lines{";@pos kai 10 20", ".char pos -100 10 20"}));
    EXPECT_EQ(Expand(macros, "@load kai kai_a.png"),
              (Lines{";@load kai kai_a.png", ".char load -110 kai_a.png", ".char pos -110 10 20"}));
    EXPECT_TRUE(kai.pending);
    // Pending: no keep line, then committed.
    EXPECT_EQ(Expand(macros, "@stage bg01 0 0"), (Lines{";@stage bg01 0 0", ".stage bg01 0 0"}));
    EXPECT_EQ(kai.current, 110);
    EXPECT_EQ(kai.next, 120);
    EXPECT_TRUE(kai.active);
    EXPECT_EQ(Expand(macros, "@stage bg02"),
              (Lines{";@stage bg02", ".char keep 110", ".stage bg02"}));
    EXPECT_EQ(Expand(macros, "@update"), (Lines{";@update", ".char keep 110", ".stage bg02"}));
    EXPECT_EQ(Expand(macros, "@pos kai 1 2"), (Lines{";@pos kai 1 2", ".char pos 110 1 2"}));
}

TEST(MacroExpander, RepeatedLoadsCycleThroughTheRange) {
    ScriptingHelper macros;
    Expand(macros, "@define a 100 0 0");
    std::vector<i32> currents;
    for (int i = 0; i < 11; ++i) {
        Expand(macros, "@load a x.png");
        Expand(macros, "@stage");
        currents.push_back(macros.Defines().at("a").current);
    }
    // With base 100 the limit is 200: after nine loads next reaches 200, so the tenth load takes
    // the base again and the eleventh goes on to 110.
    EXPECT_EQ(currents, (std::vector<i32>{110, 120, 130, 140, 150, 160, 170, 180, 190, 100, 110}));
}

TEST(MacroExpander, LoadWithSlotUsesTheLoadCounter) {
    ScriptingHelper macros;
    Expand(macros, "@define a 100 0 0");
    Expand(macros, "@load a x.png 5 6 300");
    // An explicit slot is added to a load counter: 300 + 1 = 301 for the first load, 500 + 2 = 502
    // for the second, and the limit follows as 502 + 100.
    EXPECT_EQ(macros.Defines().at("a").next, 301);
    EXPECT_EQ(Expand(macros, "@load a y.png 7 8 500"),
              (Lines{";@load a y.png 7 8 500", ".char load -502 y.png", ".char pos -502 7 8"}));
    EXPECT_EQ(macros.Defines().at("a").limit, 602);
    EXPECT_EQ(macros.Defines().at("a").base, 100);
    // Empty position arguments keep the stored position.
    EXPECT_EQ(Expand(macros, "@load a z.png  "),
              (Lines{";@load a z.png  ", ".char load -502 z.png", ".char pos -502 7 8"}));
}

TEST(MacroExpander, MoveFillsAbsentArguments) {
    ScriptingHelper macros;
    Expand(macros, "@define a 200 0 0");
    // Missing trailing arguments become '*', '*', 100, 'on' and -1, while an empty argument
    // written in the line is passed on as empty.
    EXPECT_EQ(Expand(macros, "@move a 5 6"),
              (Lines{";@move a 5 6", ".char move -200 5 6 * * 100 on -1"}));
    EXPECT_EQ(Expand(macros, "@moveofs a 1 2 3  x"),
              (Lines{";@moveofs a 1 2 3  x", ".char moveofs -200 1 2 3  x on -1"}));
}

TEST(MacroExpander, SlotNumbersAtTheEndsOfTheRangeAreHeldInside) {
    struct SlotCase {
        const char* define;
        const char* load;
        i32 base;
        i32 current;  // after the load and a stage
    };
    const i32 bound = kDefineSlotBound;
    const SlotCase cases[] = {
        {"@define a 2147483647 0 0", "@load a x.png", bound, bound + 10},
        {"@define a -2147483648 0 0", "@load a x.png", -bound, -bound + 10},
        {"@define a 100 0 0", "@load a x.png 1 2 2147483647", 100, bound},
        {"@define a 100 0 0", "@load a x.png 1 2 -2147483648", 100, -bound},
    };
    // Slot values past kDefineSlotBound are held at it, so a base at the bound still steps by 10
    // on a load and an explicit slot ends at the bound; '@@a' and '@update' must still work on the
    // result.
    for (const SlotCase& c : cases) {
        ScriptingHelper macros;
        Expand(macros, c.define);
        Expand(macros, c.load);
        Expand(macros, "@stage");
        Expand(macros, "@update");
        i32 slot = 0;
        EXPECT_TRUE(macros.FindDefine("@@a", slot)) << c.define << " " << c.load;
        const stmapping_t& a = macros.Defines().at("a");
        EXPECT_EQ(a.base, c.base) << c.define << " " << c.load;
        EXPECT_EQ(a.current, c.current) << c.define << " " << c.load;
    }
}

TEST(MacroExpander, MacrosThatDoNotFitLeaveOnlyTheirComment) {
    ScriptingHelper macros;
    const char* const lines[] = {"@",       "@unknown a b", "@pos nobody 1 2", "@define a 1 2",
                                 "@finish", "@finish_all",  "@load a",         "@move a 1"};
    // Each of these lines yields only its ';' copy, whether it names no macro, an undefined name
    // or too few arguments, or has nothing to generate.
    for (const char* line : lines) EXPECT_EQ(Expand(macros, line), Lines{std::string(";") + line});
    // "@update" before any "@stage" repeats an empty stage line.
    EXPECT_EQ(Expand(macros, "@update"), (Lines{";@update", ""}));
}

TEST(MacroExpander, DefineKeepsTheFirstDefinitionAndFinishRemoves) {
    ScriptingHelper macros;
    Expand(macros, "@define a 100 1 2");
    // A second @define of a name is ignored, and a base that is not a number falls back to 100.
    Expand(macros, "@define a 300 3 4");
    EXPECT_EQ(macros.Defines().at("a").base, 100);
    Expand(macros, "@define b @x @y 5");
    EXPECT_EQ(macros.Defines().at("b").base, 100);
    EXPECT_EQ(macros.Defines().at("b").x, 512);
    // @finish drops one mapping, and @finish_all drops every mapping.
    Expand(macros, "@finish a");
    EXPECT_EQ(macros.Defines().count("a"), 0u);
    Expand(macros, "@finish_all");
    EXPECT_TRUE(macros.Defines().empty());
}

TEST(MacroExpander, LongGeneratedLinesAreKeptWhole) {
    ScriptingHelper macros;
    Expand(macros, "@define a 100 0 0");
    const std::string file(300, 'f');
    const std::string word(200, 'w');
    // Generated lines copy long arguments whole; the move uses -100 because the load at -110 is
    // still pending.
    EXPECT_EQ(Expand(macros, "@load a " + file)[1], ".char load -110 " + file);
    EXPECT_EQ(Expand(macros, "@move a 1 2 " + word)[1],
              ".char move -100 1 2 " + word + " * 100 on -1");
}

TEST(MacroExpander, FindDefineResolvesBareAtAndDoubleAtNames) {
    ScriptingHelper macros;
    Expand(macros, "@define a 100 0 0");
    i32 slot = 7;
    // An empty or unknown name returns false and leaves slot as it was.
    EXPECT_FALSE(macros.FindDefine("", slot));
    EXPECT_FALSE(macros.FindDefine("@b", slot));
    EXPECT_EQ(slot, 7);
    // A bare name or '@name' gives the negated current slot without touching pending; '@@name'
    // gives the negated next slot and marks it pending.
    ASSERT_TRUE(macros.FindDefine("a", slot));
    EXPECT_EQ(slot, -100);
    ASSERT_TRUE(macros.FindDefine("@a", slot));
    EXPECT_EQ(slot, -100);
    EXPECT_FALSE(macros.Defines().at("a").pending);
    ASSERT_TRUE(macros.FindDefine("@@a", slot));
    EXPECT_EQ(slot, -110);
    EXPECT_TRUE(macros.Defines().at("a").pending);
}

TEST(MacroExpander, ParseIntArgReadsDefinesThroughThePool) {
    ScriptPool pool({});
    std::vector<std::string> out;
    pool.GetMacros().ExpandLine("@define a 100 0 0", out);
    // Through the pool's macros '@a' reads as -100, while an unknown name or a null pool yields
    // the default. Plain text is read from its leading digits, with a leading blank allowed, and
    // gives the default when there are none.
    EXPECT_EQ(ParseIntArg("@a", &pool, 7), -100);
    EXPECT_EQ(ParseIntArg("@b", &pool, 7), 7);
    EXPECT_EQ(ParseIntArg("@a", nullptr, 7), 7);
    EXPECT_EQ(ParseIntArg("12abc", nullptr, 7), 12);
    EXPECT_EQ(ParseIntArg("", nullptr, 7), 7);
    EXPECT_EQ(ParseIntArg("x", nullptr, 7), 7);
    EXPECT_EQ(ParseIntArg(" -3", nullptr, 7), -3);
}

TEST(MacroExpander, ExpandedScriptEqualsItsLiteralLines) {
    const std::string macros =
        "@define kai 100 300 40\n"
        "@define ren 200 0 0\n"
        "@load kai kai_smile.png\n"
        "@load ren ren_a.png 700\n"
        "@stage bg01 0 0\n"
        "@move kai 320 40 5\n"
        "@load kai kai_sad.png\n"
        "@update\n"
        ".message 1 v01 Kai Hello\n";
    const std::string literal =
        ";@define kai 100 300 40\n"
        ";@define ren 200 0 0\n"
        ";@load kai kai_smile.png\n"
        ".char load -110 kai_smile.png\n"
        ".char pos -110 300 40\n"
        ";@load ren ren_a.png 700\n"
        ".char load -210 ren_a.png\n"
        ".char pos -210 700 0\n"
        ";@stage bg01 0 0\n"
        ".stage bg01 0 0\n"
        ";@move kai 320 40 5\n"
        ".char move 110 320 40 5 * 100 on -1\n"
        ";@load kai kai_sad.png\n"
        ".char load -120 kai_sad.png\n"
        ".char pos -120 320 40\n"
        ";@update\n"
        ".char keep 210\n"
        ".stage bg01 0 0\n"
        ".message 1 v01 Kai Hello\n";
    test::ScriptArchive archive;
    archive.Add("macro.sc", macros);
    archive.Add("literal.sc", literal);
    FileReader* reader = archive.Open();
    ASSERT_NE(reader, nullptr);
    // Two pools over the same reader parse the macro script and its literal expansion, so their
    // statements can be compared one for one.
    ScriptPool expanded(archive.Setup(reader));
    ScriptPool written(archive.Setup(reader));
    ASSERT_TRUE(expanded.Open("macro.sc", false));
    ASSERT_TRUE(written.Open("literal.sc", false));
    // In the expansion, '@update' keeps only 210: kai's load at -120 is still pending, and the
    // '@move' to 320 40 is the position that load repeats.
    EXPECT_EQ(test::Describe(expanded), test::Describe(written));
    // Counted from 0, the ';' lines are statements too, which puts the two '.stage' lines at 9 and
    // 17.
    EXPECT_EQ(expanded.GetStatementCount(), 19);
    // Both ".stage" lines are chained.
    EXPECT_EQ(expanded.GetStatement(9)->GetNextStageIndex(), 17);
    EXPECT_EQ(expanded.GetStatement(17)->GetNextStageIndex(), -1);
}

}  // namespace
}  // namespace vosk
