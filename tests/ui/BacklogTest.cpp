// The backlog: gathering of page-mode lines, the saved text block both ways, damaged blocks and
// the scroll bar's arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "storystate/ScriptLoad.h"
#include "tests/storystate/HandMadeSave.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CBacklog.h"

namespace vosk {
namespace {

// The save stream's two line operations over a list of lines.
struct LineStream : VariableLineWriter, VariableLineReader {
    // Counts down the writes still allowed: at 0 the write fails and nothing is stored. The
    // default -1 only moves further from 0, so it never fails; with failAfter 3 the first three
    // lines are kept and the fourth write is refused.
    bool WriteLine(const std::string& line) override {
        if (failAfter == 0) return false;
        --failAfter;
        lines.push_back(line);
        return true;
    }
    // Reads onward from `at`, which writes never move, so a stream just saved into loads back from
    // its first line; answers false once every line has been read.
    bool ReadLine(std::string& line) override {
        if (at >= lines.size()) return false;
        line = lines[at++];
        return true;
    }
    std::vector<std::string> lines;
    size_t at = 0;
    int failAfter = -1;
};

// The saved game's reader over the lines as the body of a saved game in memory, the lines ended
// by `lineEnd` and the last one left without its end. Line feeds alone let it hand out the
// backlog block as one view of the body; other line ends make it go through the lines.
struct SavedBody {
    // Joins the lines with lineEnd and cuts the last end off: {"a", "b"} with "\r\n" gives
    // "a\r\nb". With no lines the body stays empty and the cut is skipped, so the size never wraps
    // below zero.
    explicit SavedBody(const std::vector<std::string>& lines, const std::string& lineEnd = "\n") {
        std::string body;
        for (const std::string& line : lines) body += line + lineEnd;
        if (!body.empty()) body.resize(body.size() - lineEnd.size());
        const std::string file = test::HandMadeSave(kSaveTag, "", 0, body);
        std::string tag;
        // ready is true only when the header and then the body both read; ReadBody is not called
        // after a failed header.
        ready = load.ReadHeaderFromBytes({reinterpret_cast<const u8*>(file.data()), file.size()},
                                         tag) &&
                load.ReadBody();
    }
    ScriptLoad load;
    bool ready = false;
};

// The backlog read from the same lines through each kind of reader.
template <typename Check>
void ForEachReader(const std::vector<std::string>& lines, Check&& check) {
    // Runs the check three times over the same lines: on a LineStream of copies, then on saved
    // bodies ended by a line feed and by CR LF. A failed ASSERT_TRUE returns from this function,
    // so the later readers are skipped.
    LineStream copies;
    copies.lines = lines;
    check(copies, "line by line");
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SavedBody saved(lines, lineEnd);
        ASSERT_TRUE(saved.ready);
        // The label goes by the first character of the line end: '\n' for "\n", '\r' for "\r\n".
        check(saved.load, lineEnd[0] == '\n' ? "saved body" : "saved body with CR LF");
    }
}

// Only the panel mode varies between tests; the fixed background name gives a loaded snapshot a
// field beyond the mode to compare.
ScriptEngineContext Snapshot(i32 panelMode) {
    ScriptEngineContext c;
    c.panelMode = panelMode;
    c.stageBGFilename = "bg01.png";
    return c;
}

// Two lines of the same id 7: mode 2 gathers them into one entry of two lines, while modes 0 and 5
// keep two entries with no gathered lines. Either way the newest entry's main text is the second
// line's.
TEST(BacklogTest, PageModeLinesOfOneIdGatherOtherModesDoNot) {
    struct Case {
        i32 mode;
        i32 entries;
        i32 lines;
    };
    for (const Case c : {Case{2, 1, 2}, Case{0, 2, 0}, Case{5, 2, 0}}) {
        CBacklog backlog;
        const ScriptEngineContext snap = Snapshot(c.mode);
        backlog.Add("v1", "Mira", "One.", 7, 10, &snap);
        backlog.Add("v2", "Mira", "Two.", 7, 40, &snap);
        EXPECT_EQ(backlog.GetCount(), c.entries) << "mode " << c.mode;
        EXPECT_EQ(backlog.GetLast()->GetLineCount(), c.lines);
        EXPECT_EQ(backlog.GetLast()->GetText3Ref(), "Two.");
    }
}

// Save(-1) writes every entry, but Load drops the last entry of a complete block, so only id 12
// comes back. Keys run L0 id, L1 first text, L2 name, L3 text, each key ending at the first tab,
// so the tab inside "Hello\tthere." stays in L3's value and reads back.
TEST(BacklogTest, SingleEntryWritesItsFiveKeysAndReadsBackEqual) {
    CBacklog backlog;
    const ScriptEngineContext snap = Snapshot(0);
    backlog.Add("", "Mira", "Hello\tthere.", 12, 0, &snap);
    backlog.Add("v", "Ash", "Next.", 13, 0, &snap);
    LineStream stream;
    ASSERT_TRUE(backlog.Save(stream, -1));
    const std::vector<std::string> head(stream.lines.begin(), stream.lines.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"<<begin backlog>>", "LC\t0", "L0\t12", "L1\t",
                                              "L2\tMira", "L3\tHello\tthere."}));
    EXPECT_EQ(stream.lines.back(), "<<end backlog>>");
    CBacklog loaded;
    ASSERT_TRUE(loaded.Load(stream));
    ASSERT_EQ(loaded.GetCount(), 1) << "the entry on screen at saving is dropped";
    const CLog* entry = loaded.GetEntry(0);
    EXPECT_EQ(entry->GetId(), 12);
    EXPECT_EQ(entry->GetText3Ref(), "Hello\tthere.");
    ASSERT_NE(entry->GetContext(), nullptr);
    EXPECT_EQ(*entry->GetContext(), snap);
}

// Three Adds of id 4 in mode 2 gather into one entry of three lines with values 0, 30 and 60; it
// is saved with LC 3 and one key per line, the third line's value 30 * 2 = 60 under "L4_2". The
// entry "last" is the one Load drops.
TEST(BacklogTest, MultiLineEntryRoundTripsWithItsLineValues) {
    CBacklog backlog;
    const ScriptEngineContext snap = Snapshot(2);
    for (i32 i = 0; i < 3; ++i)
        backlog.Add("v" + std::to_string(i), "N", "T" + std::to_string(i), 4, 30 * i, &snap);
    backlog.Add("", "", "last", 5, 0, &snap);
    LineStream stream;
    ASSERT_TRUE(backlog.Save(stream, -1));
    EXPECT_EQ(stream.lines[1], "LC\t3");
    EXPECT_NE(std::find(stream.lines.begin(), stream.lines.end(), "L4_2\t60"), stream.lines.end());
    CBacklog loaded;
    ASSERT_TRUE(loaded.Load(stream));
    ASSERT_EQ(loaded.GetCount(), 1);
    const CLog* entry = loaded.GetEntry(0);
    ASSERT_EQ(entry->GetLineCount(), 3);
    for (i32 i = 0; i < 3; ++i) {
        EXPECT_EQ(entry->GetText1(i), "v" + std::to_string(i));
        EXPECT_EQ(entry->GetText3(i), "T" + std::to_string(i));
        EXPECT_EQ(entry->GetLineValue(i), 30 * i);
    }
}

// A loaded entry keeps its snapshot's record unread until asked; the lines may come in any order
// (the entry's own keys among the record's, repeated tags), the first value of a tag counting,
// through a reader of copies and one of views alike; saved again, read or not, it gives the
// lines it was saved with.
TEST(BacklogTest, LoadedSnapshotsReadInAnyOrderAndSaveAgainUnchanged) {
    // Stand lists and a character layer line give the record more lines than the mode and
    // background, so the reordering below has lines to move among.
    ScriptEngineContext snap = Snapshot(0);
    snap.standFilenames = {"st_mira_smile.png"};
    snap.standPositions = {300};
    snap.standOffsets = {0};
    snap.charLayerLines[1] = "1\tst.png\t300";
    CBacklog backlog;
    backlog.Add("v", "Mira", "One.", 3, 0, &snap);
    backlog.Add("", "", "shown", 4, 0, &snap);
    LineStream saved;
    ASSERT_TRUE(backlog.Save(saved, -1));
    // With the on-screen entry dropped, saving gives what a loaded copy, which also lost that
    // entry, should write.
    backlog.DropLast();
    LineStream expected;
    ASSERT_TRUE(backlog.Save(expected, -1));
    std::vector<std::string> lines = saved.lines;
    // The id after the first record lines, and a later repeat of a record tag.
    const auto id = std::find(lines.begin(), lines.end(), "L0\t3");
    ASSERT_NE(id, lines.end());
    // Moves the id line behind the five lines that followed it, so it stands among the record's
    // lines.
    std::rotate(id, id + 1, id + 6);
    const auto zz = std::find(lines.begin(), lines.end(), "ZZ");
    // A second CT2 just before the entry's end line; the loaded snapshot must still equal snap,
    // background bg01.png, because the first value of a tag counts.
    lines.insert(zz, "CT2\tother.png");

    ForEachReader(lines, [&](VariableLineReader& stream, const char* reader) {
        CBacklog loaded;
        ASSERT_TRUE(loaded.Load(stream)) << reader;
        ASSERT_EQ(loaded.GetCount(), 1) << reader;
        const CLog* entry = loaded.GetEntry(0);
        EXPECT_EQ(entry->GetId(), 3) << reader;
        ASSERT_NE(entry->GetContext(), nullptr) << reader;
        EXPECT_EQ(*entry->GetContext(), snap) << reader;
        LineStream read;
        ASSERT_TRUE(loaded.Save(read, -1));
        // The moved id and the repeated tag leave no trace: the written lines equal those of the
        // untouched entry.
        EXPECT_EQ(read.lines, expected.lines) << reader;
    });
    // This pass never calls GetContext, so each record is saved while still unread.
    ForEachReader(saved.lines, [&](VariableLineReader& stream, const char* reader) {
        CBacklog loaded;
        ASSERT_TRUE(loaded.Load(stream)) << reader;
        LineStream unread;
        ASSERT_TRUE(loaded.Save(unread, -1));
        EXPECT_EQ(unread.lines, expected.lines) << reader << ": an unread record is saved as read";
    });
}

// The unread records stay with the entries after the saved game is closed and its body freed.
TEST(BacklogTest, UnreadRecordsOutliveTheSavedGame) {
    ScriptEngineContext snap = Snapshot(0);
    snap.bgmFilename = "bgm07";
    CBacklog backlog;
    // Ids 0, 1 and 2; the last is dropped at loading, leaving two entries.
    for (i32 i = 0; i < 3; ++i) backlog.Add("", "", "m", i, 0, &snap);
    LineStream saved;
    ASSERT_TRUE(backlog.Save(saved, -1));
    CBacklog loaded;
    {
        SavedBody body(saved.lines);
        ASSERT_TRUE(body.ready);
        ASSERT_TRUE(loaded.Load(body.load));
        // Closed inside the scope, before any entry's context is asked for, so the records must
        // already have been copied out of the body.
        body.load.Close();
    }
    // New allocations that would take the freed body's memory.
    std::vector<std::string> filler(64, std::string(200, 'x'));
    ASSERT_EQ(loaded.GetCount(), 2);
    for (i32 i = 0; i < 2; ++i) {
        ASSERT_NE(loaded.GetEntry(i)->GetContext(), nullptr);
        EXPECT_EQ(*loaded.GetEntry(i)->GetContext(), snap) << i;
    }
}

// newest counts the entries kept from the end: 0 keeps none, -1 all, 2 the last two, and 99,
// beyond the four held, all four. Each written entry ends in one "ZZ" line, which the count
// checks.
TEST(BacklogTest, SaveKeepsTheNewestEntriesAsAsked) {
    CBacklog backlog;
    for (i32 i = 0; i < 4; ++i) backlog.Add("", "", "m", i, 0, nullptr);
    struct Case {
        i32 newest;
        i32 entries;
    };
    for (const Case c : {Case{0, 0}, Case{-1, 4}, Case{2, 2}, Case{99, 4}}) {
        LineStream stream;
        ASSERT_TRUE(backlog.Save(stream, c.newest));
        EXPECT_EQ(std::count(stream.lines.begin(), stream.lines.end(), "ZZ"), c.entries)
            << "newest " << c.newest;
    }
    LineStream failing;
    failing.failAfter = 3;
    // The fourth line cannot be written: Save reports failure and the backlog keeps all four
    // entries.
    EXPECT_FALSE(backlog.Save(failing, -1));
    EXPECT_EQ(backlog.GetCount(), 4);
}

TEST(BacklogTest, DamagedBlocksAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool ok;
        i32 entries;
    };
    // ok is what Load answers and entries what it leaves behind. A block cut before its end marker
    // still keeps the one entry read, while an LC of 2147483647 refuses the block with none; two
    // "ZZ" lines before the end marker give one entry, the last being dropped.
    const std::vector<Case> cases = {
        {"no entries", {"<<begin backlog>>", "<<end backlog>>"}, true, 0},
        {"missing start", {"LC\t0", "ZZ", "<<end backlog>>"}, false, 0},
        {"empty", {}, false, 0},
        {"cut before the end", {"<<begin backlog>>", "LC\t0", "L0\t1", "ZZ"}, false, 1},
        {"impossible count",
         {"<<begin backlog>>", "LC\t2147483647", "L0\t1", "ZZ", "<<end backlog>>"},
         false,
         0},
        {"at-sign numbers",
         {"<<begin backlog>>", "LC\t@3", "L0\t@9", "L3\tx", "ZZ", "LC\t0", "ZZ", "<<end backlog>>"},
         true,
         1},
        {"lines without tab ignored",
         {"<<begin backlog>>", "junk", "L3\tx", "ZZ", "LC\t0", "ZZ", "<<end backlog>>"},
         true,
         1},
        {"the first end marker ends the block",
         {"<<begin backlog>>", "LC\t0", "ZZ", "LC\t0", "<<end backlog>>", "ZZ", "<<end backlog>>"},
         true,
         0},
        {"end line and markers only as whole lines",
         {"<<begin backlog>>", "ZZZ\tx", "L3\tZZ", "x<<end backlog>>", "", "ZZ", "LC\t0", "ZZ",
          "<<end backlog>>"},
         true,
         1},
        {"a count beyond the lines, own keys among the record's",
         {"<<begin backlog>>", "CP1\t2", "LC\t9", "L1_0\ta", "CT2\tbg.png", "L0\t1", "ZZ",
          "<<end backlog>>"},
         false,
         0},
    };
    // Every case goes through all three readers.
    for (const Case& c : cases)
        ForEachReader(c.lines, [&](VariableLineReader& stream, const char* reader) {
            CBacklog backlog;
            EXPECT_EQ(backlog.Load(stream), c.ok) << c.name << ", " << reader;
            EXPECT_EQ(backlog.GetCount(), c.entries) << c.name << ", " << reader;
        });
    LineStream atSign;
    atSign.lines = cases[5].lines;
    CBacklog backlog;
    EXPECT_TRUE(backlog.Load(atSign));
    // The id line "L0\t@9" loads as 0, not 9.
    EXPECT_EQ(backlog.GetEntry(0)->GetId(), 0);
}

// The entry's own keys can stand anywhere among its record's lines; the record's lines count
// towards the line count, and its first panel mode with a value decides whether the lines gather.
TEST(BacklogTest, OwnKeysAmongTheRecordLines) {
    const std::vector<std::string> lines = {
        "<<begin backlog>>", "CP1\t", "CT2\tbg.png", "LC\t4", "CP1\t2", "L1_0\tv0",       "CP1\t0",
        "L3_1\tsecond",      "L0\t6", "ZZ",          "LC\t0", "ZZ",     "<<end backlog>>"};
    ForEachReader(lines, [&](VariableLineReader& stream, const char* reader) {
        CBacklog backlog;
        ASSERT_TRUE(backlog.Load(stream)) << reader;
        ASSERT_EQ(backlog.GetCount(), 1) << reader;
        const CLog* entry = backlog.GetEntry(0);
        EXPECT_EQ(entry->GetId(), 6) << reader;
        ASSERT_EQ(entry->GetLineCount(), 4) << reader;
        EXPECT_EQ(entry->GetText1(0), "v0") << reader;
        EXPECT_EQ(entry->GetText3(1), "second") << reader;
        ASSERT_NE(entry->GetContext(), nullptr);
        EXPECT_EQ(entry->GetContext()->stageBGFilename, "bg.png") << reader;
    });
}

// Indexes outside the list give null: -1 on an empty backlog and 1 when one entry is held.
// DropLast answers whether there was an entry to drop.
TEST(BacklogTest, EmptyBacklogAnswersNothing) {
    CBacklog backlog;
    EXPECT_EQ(backlog.GetEntry(-1), nullptr);
    EXPECT_FALSE(backlog.DropLast());
    backlog.Add("", "", "x", 1, 0, nullptr);
    EXPECT_EQ(backlog.GetEntry(1), nullptr);
    EXPECT_TRUE(backlog.DropLast());
}

// Lowering the limit to 2 under five entries keeps ids 3 and 4; a later Add pushes the oldest out,
// holding the count at 2.
TEST(BacklogTest, LimitDropsTheOldestAndKeepsTheNewest) {
    CBacklog backlog;
    for (i32 i = 0; i < 5; ++i) backlog.Add("", "", "m", i, 0, nullptr);
    backlog.SetLimit(2);
    ASSERT_EQ(backlog.GetCount(), 2);
    EXPECT_EQ(backlog.GetEntry(0)->GetId(), 3);
    backlog.Add("", "", "m", 9, 0, nullptr);
    EXPECT_EQ(backlog.GetCount(), 2);
    EXPECT_EQ(backlog.GetLast()->GetId(), 9);
}

class ScrollBarTest : public ::testing::Test {
  protected:
    // An 18 by 144 gauge with a 14 by 14 knob, drawn on a layer at (1006, 496); pointer positions
    // in the tests are that corner plus an offset.
    void SetUp() override {
        uitest::MakeSolid(gauge, 18, 144, 0xFF202020);
        uitest::MakeSolid(knob, 14, 14, 0xFFFFFFFF);
        backlog.SetGaugePictures(&gauge, &knob);
        uitest::MakeSolid(target, 18, 144, 0);
        layer.InitWithSurface(&target);
        layers.AddLayer(&layer);
        const Point at{1006, 496};
        layers.SetPosition(&layer, &at, true);
    }
    void Fill(i32 count) {
        for (i32 i = 0; i < count; ++i) backlog.Add("", "", "m", i, 0, nullptr);
    }

    CBacklog backlog;
    CLayerManager layers;
    ImageSurface gauge;
    ImageSurface knob;
    ImageSurface target;
    LayerEntry layer;
};

TEST_F(ScrollBarTest, KnobTopFollowsTheViewedEntry) {
    struct Case {
        i32 count;
        i32 index;
        i32 top;
    };
    // The knob sits 2 pixels in from each side of the 18-pixel gauge. Its top runs from 3 for the
    // first entry down to 127 (144 - 14 - 3), where entry 199 of 200 is held; a single entry sits
    // at the top.
    for (const Case c : {Case{10, 9, 120}, Case{10, 0, 3}, Case{1, 0, 3}, Case{200, 199, 127}}) {
        backlog.Clear();
        Fill(c.count);
        backlog.SetScrollKnob(&layer, c.index);
        EXPECT_EQ(backlog.KnobRect(), (Rect{2, c.top, 16, c.top + 14}))
            << c.count << " entries, index " << c.index;
        // The target was cleared to 0, so a high low byte at the knob's middle shows the white
        // knob was drawn there.
        EXPECT_GT(target.GetPixel(5, c.top + 5) & 0xFF, 0xF0u) << "knob drawn";
    }
}

TEST_F(ScrollBarTest, PointerHeightGivesTheEntryIndex) {
    Fill(10);
    // Row 7 below the layer's top gives entry 0; row 134 gives 10, one past the last of ten
    // entries; a pointer above the layer gives 0.
    EXPECT_EQ(backlog.IndexFromScrollY(&layer, 496 + 7), 0);
    EXPECT_EQ(backlog.IndexFromScrollY(&layer, 496 + 134), 10) << "the caller clamps";
    EXPECT_EQ(backlog.IndexFromScrollY(&layer, 0), 0);
}

TEST_F(ScrollBarTest, HitTestAnswersAboveOnAndBelowTheKnob) {
    Fill(10);
    // Before SetScrollKnob there is no knob rectangle, and the whole track counts as below it.
    EXPECT_EQ(backlog.HitTestScrollBar(&layer, 1010, 500), CBacklog::kHitBelow)
        << "before any knob was drawn the whole track lies below it";
    backlog.SetScrollKnob(&layer, 5);  // knob top 3 + 69 - 7 = 65
    struct Case {
        i32 x, y, hit;
    };
    // With the knob on rows 65 to 79, row 10 is above, 70 on and 100 below; x 1000 lies left of
    // the layer at 1006, and row 141 counts as none though the layer is 144 rows high.
    for (const Case c :
         {Case{1010, 496 + 10, CBacklog::kHitAbove}, Case{1010, 496 + 70, CBacklog::kHitKnob},
          Case{1010, 496 + 100, CBacklog::kHitBelow}, Case{1000, 496 + 70, CBacklog::kHitNone},
          Case{1010, 496 + 141, CBacklog::kHitNone}})
        EXPECT_EQ(backlog.HitTestScrollBar(&layer, c.x, c.y), c.hit) << c.x << "," << c.y;
}

}  // namespace
}  // namespace vosk
