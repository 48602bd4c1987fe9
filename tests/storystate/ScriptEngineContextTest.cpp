/*
 * Tests ScriptEngineContext's defaults, Clone and comparison helpers, then two round trips:
 * WriteRecord into "key<tab>value" lines read back by ReadRecord from a ContextRecordMap, and
 * StoreContextVariables into a Variable store read back by RestoreContextVariables. Filled sets
 * every field away from its default, so a round trip that drops or swaps a field breaks equality.
 * ToMap rebuilds the record a loader would hand to ReadRecord. The malformed and absent cases pin
 * fallbacks: missing or unparsable numbers become zero, not the constructor's defaults.
 */
#include "storystate/ScriptEngineContext.h"

#include <gtest/gtest.h>

#include "core/Variable.h"
#include "storystate/ContextVariables.h"

namespace vosk {
namespace {

using Lines = std::vector<std::string>;

// A context with every field away from its default.
ScriptEngineContext Filled() {
    // Negative numbers and the two non-ASCII bytes in panelFilename check that signs and raw bytes
    // survive both round trips.
    ScriptEngineContext c;
    c.scriptFilename = "h001.sc";
    c.scriptPointer = 42;
    c.scriptId = 17;
    c.fontColor = 0x123456;
    c.fontSize = 24;
    c.rubySize = 11;
    c.panelMode = 3;
    c.panelFilename = "panel\x82\xA0.png";
    c.SetStage("fg01", "bg01", -5, 6, 7, -8, {"st_a", "st_b"}, {100, 200}, {-1, 2});
    c.frameFilename = "frame";
    c.frameParam = 2;
    c.overlayFGFilename = "ofg";
    c.overlayBGFilename = "obg";
    c.overlaySTFilename = "ost";
    c.screenFGFilename = "sfg";
    c.screenBGFilename = "sbg";
    c.screenSTFilename = "sst";
    c.bgH = 1;
    c.bgS = 2;
    c.bgV = 3;
    c.stH = -4;
    c.stS = 5;
    c.stV = 6;
    c.bgmFilename = "bgm01";
    c.bgmVolume = 80;
    c.se1Filename = "se1";
    c.se2Filename = "se2";
    c.effMethod = "Snow2a";
    c.effFilename = "snow";
    c.effCount = 30;
    c.effSpeed = 4;
    c.effParam = 0;
    c.trMethod = 2;
    c.trRuleFilename = "rule";
    c.trParam = 50;
    // The same two points go in opposite orders to the background and foreground rotations, so a
    // swapped destination and source would fail equality.
    const ContextPoint d{1, 2}, s{3, 4};
    c.SetRotationBG(&d, &s, 90.0);
    c.SetRotationFG(&s, &d, -12.5);
    // Key -3 is the smallest, so it is written first; tabs inside a value must survive because
    // only the first tab separates the key.
    c.charLayerLines = {{110, "kai\tx\t1"}, {-3, "neg"}, {7, "seven"}};
    return c;
}

// Splits at the first tab only, so layer values such as "2\tc" keep their inner tabs; a line
// without a tab maps to an empty value, and emplace keeps the first of any duplicate keys.
ContextRecordMap ToMap(const Lines& lines) {
    ContextRecordMap map;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        map.emplace(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return map;
}

// These defaults differ from the zeros that ReadRecord and RestoreContextVariables give for absent
// keys, which the later tests rely on.
TEST(ScriptEngineContext, DefaultsOfANewContext) {
    const ScriptEngineContext c;
    EXPECT_EQ(c.scriptPointer, -1);
    EXPECT_EQ(c.scriptId, -1);
    EXPECT_EQ(c.fontColor, 16777215);
    EXPECT_EQ(c.fontSize, 22);
    EXPECT_EQ(c.rubySize, 10);
    EXPECT_EQ(c.bgmVolume, 100);
    EXPECT_EQ(c.effCount, -1);
    EXPECT_EQ(c.effSpeed, -1);
    EXPECT_EQ(c.effParam, -1);
    EXPECT_EQ(c.frameParam, -1);
    EXPECT_EQ(c.panelMode, 0);
    EXPECT_EQ(c.trMethod, 0);
    EXPECT_EQ(c.trParam, 0);
    EXPECT_EQ(c.angBG, 0.0);
    EXPECT_EQ(c.rotFGSource, ContextPoint{});
    EXPECT_TRUE(c.scriptFilename.empty());
    EXPECT_TRUE(c.standFilenames.empty());
    EXPECT_TRUE(c.charLayerLines.empty());
}

// Changing the clone's vector and map leaves the original unchanged, so both containers are copied
// and not shared.
TEST(ScriptEngineContext, CloneCopiesEverythingAndSharesNothing) {
    const ScriptEngineContext c = Filled();
    auto copy = c.Clone();
    EXPECT_EQ(*copy, c);
    copy->standFilenames[0] = "changed";
    copy->charLayerLines[110] = "changed";
    EXPECT_EQ(c.standFilenames[0], "st_a");
    EXPECT_EQ(c.charLayerLines.at(110), "kai\tx\t1");
}

// Null points reset both points of that rotation to the default ContextPoint, while the angle is
// still stored.
TEST(ScriptEngineContext, RotationWithNullPointsStoresOrigin) {
    ScriptEngineContext c = Filled();
    c.SetRotationBG(nullptr, nullptr, 30.0);
    EXPECT_EQ(c.angBG, 30.0);
    EXPECT_EQ(c.rotBGDest, ContextPoint{});
    EXPECT_EQ(c.rotBGSource, ContextPoint{});
}

// SoundsEqual ignores bgmVolume but compares se2Filename; PanelEqual compares panelFilename.
TEST(ScriptEngineContext, SoundAndPanelComparisons) {
    ScriptEngineContext a = Filled(), b = Filled();
    b.bgmVolume = 10;
    EXPECT_TRUE(a.SoundsEqual(b));
    b.se2Filename = "other";
    EXPECT_FALSE(a.SoundsEqual(b));
    EXPECT_TRUE(a.PanelEqual(b));
    b.panelFilename.clear();
    EXPECT_FALSE(a.PanelEqual(b));
}

// Lines are appended after those already present; each empty text is still written as its key and
// a tab, and nothing follows Ct3, so a default context writes no stand, rotation or layer lines.
TEST(ContextRecord, ANewContextWritesItsDefaults) {
    Lines lines = {"LC\t1"};  // the backlog entry's own lines stay in front
    ScriptEngineContext().WriteRecord(lines);
    const Lines expected = {
        "LC\t1",  "CS1\t",   "CS2\t-1", "CS3\t-1",   "CF1\t16777215", "CF2\t22", "CF3\t10",
        "CP1\t0", "CP2\t",   "CT1\t",   "CT2\t",     "CT3\t0",        "CT4\t0",  "CT5\t0",
        "CT6\t0", "CT7\t0",  "Frm\t",   "FrP\t-1",   "CO0\t",         "CO1\t",   "CO2\t",
        "Cs0\t",  "Cs1\t",   "Cs2\t",   "bgH\t0",    "bgS\t0",        "bgV\t0",  "stH\t0",
        "stS\t0", "stV\t0",  "CB1\t",   "CB1v\t100", "CE1\t",         "CE2\t",   "Ce1\t",
        "Ce2\t",  "Ce3\t-1", "Ce4\t-1", "Ce5\t-1",   "Ct1\t0",        "Ct2\t",   "Ct3\t0"};
    EXPECT_EQ(lines, expected);
    ScriptEngineContext back;
    back.ReadRecord(ToMap(lines));
    EXPECT_EQ(back, ScriptEngineContext());
}

TEST(ContextRecord, AFilledContextComesBackWhole) {
    const ScriptEngineContext c = Filled();
    Lines lines;
    c.WriteRecord(lines);
    ScriptEngineContext back;
    back.ReadRecord(ToMap(lines));
    EXPECT_EQ(back, c);
}

// The seven tail lines are the angle as 16 hex digits, the rotation's four coordinates, and the
// layer lines numbered by ascending key: key 2 becomes chL_0 and key 5 becomes chL_1.
TEST(ContextRecord, RotationBlocksAndLayerLines) {
    ScriptEngineContext c;
    const ContextPoint d{1, 2}, s{3, 4};
    c.SetRotationBG(&d, &s, 90.0);
    c.charLayerLines = {{5, "a\tb"}, {2, "c"}};
    Lines lines;
    c.WriteRecord(lines);
    const Lines tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail, (Lines{"aBG\t0000000000805640", "rBGdx\t1", "rBGdy\t2", "rBGsx\t3", "rBGsy\t4",
                           "chL_0\t2\tc", "chL_1\t5\ta\tb"}));
}

// CT5 counts all three stands, the empty one included, but the stand at index 1 writes no lines
// and the others keep their own index as suffix; reading compacts them into two-element lists.
TEST(ContextRecord, StandsWithEmptyNamesAreLeftOutAndLaterOnesMoveUp) {
    ScriptEngineContext c;
    c.SetStage("", "", 0, 0, 0, 0, {"a", "", "c"}, {1, 2, 3}, {4, 5, 6});
    Lines lines;
    c.WriteRecord(lines);
    const auto at = std::find(lines.begin(), lines.end(), "CT5\t3");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(Lines(at, at + 7), (Lines{"CT5\t3", "CT6_0\ta", "CT7_0\t1", "CT7Y_0\t4", "CT6_2\tc",
                                        "CT7_2\t3", "CT7Y_2\t6"}));
    ScriptEngineContext back;
    back.ReadRecord(ToMap(lines));
    EXPECT_EQ(back.standFilenames, (Lines{"a", "c"}));
    EXPECT_EQ(back.standPositions, (std::vector<i32>{1, 3}));
    EXPECT_EQ(back.standOffsets, (std::vector<i32>{4, 6}));
}

// Worked cases: "@5" gives 0, "12abc" gives 12, " -3" gives -3, a 15-digit or non-hex angle gives
// 0, and rFGdx alone sets only x. Stand keys are read by exact index, so CT6_1 is taken despite no
// CT6_0, while "01" and "-1" are not. Layer lines stop at the missing chL_4, skip a line without a
// tab, read "@x" as key 0, and keep the first line for a repeated key 4.
TEST(ContextRecord, MalformedValuesFallBack) {
    const ContextRecordMap record = {
        {"CS2", "@5"},
        {"CS3", "12abc"},
        {"CF1", "x"},
        {"CF2", " -3"},
        {"CT5", "2147483647"},
        {"CT6_1", "st"},
        {"CT7_1", "9"},
        {"CT6_01", "padded"},
        {"CT6_-1", "negative"},
        {"aBG", "000000000080564"},
        {"aFG", "00000000008056G0"},
        {"rFGdx", "3"},
        {"chL_0", "no tab"},
        {"chL_1", "@x\tat"},
        {"chL_2", "4\tfirst"},
        {"chL_3", "4\tsecond"},
        {"chL_5", "9\tafter gap"},
        {"Cs0", "f"},
        {"Cs1", "b"},
        {"Cs2", "s"},
    };
    ScriptEngineContext c;
    c.ReadRecord(record);
    EXPECT_EQ(c.scriptPointer, 0);
    EXPECT_EQ(c.scriptId, 12);
    EXPECT_EQ(c.fontColor, 0);
    EXPECT_EQ(c.fontSize, -3);
    EXPECT_EQ(c.rubySize, 0);
    EXPECT_EQ(c.bgmVolume, 0);
    EXPECT_EQ(c.effCount, 0);
    EXPECT_EQ(c.standFilenames, Lines{"st"});
    EXPECT_EQ(c.standPositions, std::vector<i32>{9});
    EXPECT_EQ(c.angBG, 0.0);
    EXPECT_EQ(c.angFG, 0.0);
    EXPECT_EQ(c.rotFGDest, (ContextPoint{3, 0}));
    EXPECT_EQ(c.charLayerLines, (std::map<i32, std::string>{{0, "at"}, {4, "first"}}));
    EXPECT_EQ(c.screenFGFilename, "f");
    EXPECT_EQ(c.screenBGFilename, "b");
    EXPECT_EQ(c.screenSTFilename, "s");
}

// ReadRecord replaces charLayerLines instead of merging into them, so the stale line is gone.
TEST(ContextRecord, AnEmptyRecordReadsAsZeros) {
    ScriptEngineContext c;
    c.charLayerLines[1] = "stale";
    c.ReadRecord({});
    EXPECT_EQ(c.scriptPointer, 0);
    EXPECT_EQ(c.scriptId, 0);
    EXPECT_EQ(c.fontColor, 0);
    EXPECT_EQ(c.fontSize, 0);
    EXPECT_EQ(c.bgmVolume, 0);
    EXPECT_EQ(c.effParam, 0);
    EXPECT_EQ(c.frameParam, 0);
    EXPECT_TRUE(c.charLayerLines.empty());
}

// A fresh store for each test, so no variable carries over from one test to another.
class ContextVariablesTest : public ::testing::Test {
  protected:
    Variable store;
};

// Variable names carry a leading "!"; the angle and layer lines take the same text forms as in the
// record.
TEST_F(ContextVariablesTest, AFilledContextComesBackWhole) {
    const ScriptEngineContext c = Filled();
    StoreContextVariables(c, &store);
    std::string angle;
    store.Get("!angBG", angle);
    EXPECT_EQ(angle, "0000000000805640");
    std::string layer;
    store.Get("!chL_0", layer);
    EXPECT_EQ(layer, "-3\tneg");
    ScriptEngineContext back;
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back, c);
}

// Empty texts are not stored but numbers are, even zero ones, and a zero angle is still stored as
// sixteen zeros, unlike the record, which omits it.
TEST_F(ContextVariablesTest, EmptyTextsLeaveTheirVariablesAbsent) {
    ScriptEngineContext c;
    StoreContextVariables(c, &store);
    EXPECT_FALSE(store.Exists("!panel_Filename"));
    EXPECT_FALSE(store.Exists("!script_Filename"));
    EXPECT_TRUE(store.Exists("!panel_Mode"));
    std::string angle;
    store.Get("!angFG", angle);
    EXPECT_EQ(angle, "0000000000000000");
    ScriptEngineContext back;
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back, c);
}

// Stand variables keep the stand's original index; the empty stand at index 1 stores neither its
// name nor its position.
TEST_F(ContextVariablesTest, StandsKeepTheirIndicesInNames) {
    ScriptEngineContext c;
    c.SetStage("", "", 0, 0, 0, 0, {"a", "", "c"}, {1, 2, 3}, {4, 5, 6});
    StoreContextVariables(c, &store);
    EXPECT_TRUE(store.Exists("!stage_StandFilename0"));
    EXPECT_FALSE(store.Exists("!stage_StandFilename1"));
    EXPECT_FALSE(store.Exists("!stage_StandPos1"));
    EXPECT_TRUE(store.Exists("!stage_StandOffs2"));
    ScriptEngineContext back;
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back.standFilenames, (Lines{"a", "c"}));
    EXPECT_EQ(back.standOffsets, (std::vector<i32>{4, 6}));
}

// Only suffixes 0 to 9 are looked up, so the tenth stand is not restored.
TEST_F(ContextVariablesTest, OnlyStandsZeroToNineComeBack) {
    store.Set("!stage_StandFilename9", "nine", false);
    store.Set("!stage_StandFilename10", "ten", false);
    ScriptEngineContext back;
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back.standFilenames, Lines{"nine"});
}

// Traced: chL_0 has no tab and is skipped, "@x" gives key 0, chL_3's key 3 replaces chL_1's (the
// last one wins here, unlike ReadRecord), and the gap at chL_4 stops the scan. Entry 8 survives,
// so restoring merges into the existing map.
TEST_F(ContextVariablesTest, LayerLinesStopAtAGapAndSkipLinesWithoutTab) {
    store.Set("!chL_0", "no tab", false);
    store.Set("!chL_1", "3\tthree", false);
    store.Set("!chL_2", "@x\tat", false);
    store.Set("!chL_3", "3\tlater", false);
    store.Set("!chL_5", "5\tafter gap", false);
    ScriptEngineContext back;
    back.charLayerLines[8] = "kept";
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back.charLayerLines,
              (std::map<i32, std::string>{{0, "at"}, {3, "later"}, {8, "kept"}}));
}

// A 1000-character line comes back unchanged.
TEST_F(ContextVariablesTest, LongLayerLinesAreKeptWhole) {
    ScriptEngineContext c;
    c.charLayerLines[1] = std::string(1000, 'x');
    StoreContextVariables(c, &store);
    ScriptEngineContext back;
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back.charLayerLines, c.charLayerLines);
}

// Absent variables give zero, not the constructor defaults seen in DefaultsOfANewContext.
TEST_F(ContextVariablesTest, AbsentVariablesGiveNeutralValues) {
    ScriptEngineContext back;
    RestoreContextVariables(back, &store);
    EXPECT_EQ(back.scriptPointer, 0);
    EXPECT_EQ(back.fontColor, 0);
    EXPECT_EQ(back.bgmVolume, 0);
    EXPECT_EQ(back.angBG, 0.0);
}

// With a null store, both calls return without touching the context.
TEST_F(ContextVariablesTest, ANullStoreDoesNothing) {
    ScriptEngineContext c = Filled();
    StoreContextVariables(c, nullptr);
    RestoreContextVariables(c, nullptr);
    EXPECT_EQ(c, Filled());
}

}  // namespace
}  // namespace vosk
