// The backlog: gathering of page-mode lines, the saved text block both ways, damaged blocks and
// the scroll bar's arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CBacklog.h"

namespace vosk {
namespace {

// The save stream's two line operations over a list of lines.
struct LineStream : VariableLineWriter, VariableLineReader {
    bool WriteLine(const std::string& line) override {
        if (failAfter == 0) return false;
        --failAfter;
        lines.push_back(line);
        return true;
    }
    bool ReadLine(std::string& line) override {
        if (at >= lines.size()) return false;
        line = lines[at++];
        return true;
    }
    std::vector<std::string> lines;
    size_t at = 0;
    int failAfter = -1;
};

// The saved game's reader: lines handed out as views into one text that stay valid.
struct TextStream : VariableLineReader {
    explicit TextStream(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) text += line + '\n';
    }
    bool ReadLine(std::string& line) override {
        std::string_view view;
        if (!NextLine(view)) return false;
        line.assign(view);
        return true;
    }
    bool NextLine(std::string_view& line) override {
        if (at >= text.size()) return false;
        const size_t end = text.find('\n', at);
        line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        return true;
    }
    bool ViewsStay() const override { return true; }
    std::string text;
    size_t at = 0;
};

ScriptEngineContext Snapshot(i32 panelMode) {
    ScriptEngineContext c;
    c.panelMode = panelMode;
    c.stageBGFilename = "bg01.png";
    return c;
}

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
    backlog.DropLast();
    LineStream expected;
    ASSERT_TRUE(backlog.Save(expected, -1));
    std::vector<std::string> lines = saved.lines;
    // The id after the first record lines, and a later repeat of a record tag.
    const auto id = std::find(lines.begin(), lines.end(), "L0\t3");
    ASSERT_NE(id, lines.end());
    std::rotate(id, id + 1, id + 6);
    const auto zz = std::find(lines.begin(), lines.end(), "ZZ");
    lines.insert(zz, "CT2\tother.png");

    LineStream copies;
    copies.lines = lines;
    TextStream views(lines);
    for (VariableLineReader* stream :
         {static_cast<VariableLineReader*>(&copies), static_cast<VariableLineReader*>(&views)}) {
        CBacklog loaded;
        ASSERT_TRUE(loaded.Load(*stream));
        ASSERT_EQ(loaded.GetCount(), 1);
        const CLog* entry = loaded.GetEntry(0);
        EXPECT_EQ(entry->GetId(), 3);
        ASSERT_NE(entry->GetContext(), nullptr);
        EXPECT_EQ(*entry->GetContext(), snap);
        LineStream read;
        ASSERT_TRUE(loaded.Save(read, -1));
        EXPECT_EQ(read.lines, expected.lines);
    }
    TextStream untouched(saved.lines);
    CBacklog loaded;
    ASSERT_TRUE(loaded.Load(untouched));
    LineStream unread;
    ASSERT_TRUE(loaded.Save(unread, -1));
    EXPECT_EQ(unread.lines, expected.lines) << "an unread record is saved as it was read";
}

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
    };
    for (const Case& c : cases) {
        LineStream stream;
        stream.lines = c.lines;
        CBacklog backlog;
        EXPECT_EQ(backlog.Load(stream), c.ok) << c.name;
        EXPECT_EQ(backlog.GetCount(), c.entries) << c.name;
    }
    LineStream atSign;
    atSign.lines = cases[5].lines;
    CBacklog backlog;
    EXPECT_TRUE(backlog.Load(atSign));
    EXPECT_EQ(backlog.GetEntry(0)->GetId(), 0);
}

TEST(BacklogTest, EmptyBacklogAnswersNothing) {
    CBacklog backlog;
    EXPECT_EQ(backlog.GetEntry(-1), nullptr);
    EXPECT_FALSE(backlog.DropLast());
    backlog.Add("", "", "x", 1, 0, nullptr);
    EXPECT_EQ(backlog.GetEntry(1), nullptr);
    EXPECT_TRUE(backlog.DropLast());
}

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
    for (const Case c : {Case{10, 9, 120}, Case{10, 0, 3}, Case{1, 0, 3}, Case{200, 199, 127}}) {
        backlog.Clear();
        Fill(c.count);
        backlog.SetScrollKnob(&layer, c.index);
        EXPECT_EQ(backlog.KnobRect(), (Rect{2, c.top, 16, c.top + 14}))
            << c.count << " entries, index " << c.index;
        EXPECT_GT(target.GetPixel(5, c.top + 5) & 0xFF, 0xF0u) << "knob drawn";
    }
}

TEST_F(ScrollBarTest, PointerHeightGivesTheEntryIndex) {
    Fill(10);
    EXPECT_EQ(backlog.IndexFromScrollY(&layer, 496 + 7), 0);
    EXPECT_EQ(backlog.IndexFromScrollY(&layer, 496 + 134), 10) << "the caller clamps";
    EXPECT_EQ(backlog.IndexFromScrollY(&layer, 0), 0);
}

TEST_F(ScrollBarTest, HitTestAnswersAboveOnAndBelowTheKnob) {
    Fill(10);
    EXPECT_EQ(backlog.HitTestScrollBar(&layer, 1010, 500), CBacklog::kHitBelow)
        << "before any knob was drawn the whole track lies below it";
    backlog.SetScrollKnob(&layer, 5);  // knob top 3 + 69 - 7 = 65
    struct Case {
        i32 x, y, hit;
    };
    for (const Case c :
         {Case{1010, 496 + 10, CBacklog::kHitAbove}, Case{1010, 496 + 70, CBacklog::kHitKnob},
          Case{1010, 496 + 100, CBacklog::kHitBelow}, Case{1000, 496 + 70, CBacklog::kHitNone},
          Case{1010, 496 + 141, CBacklog::kHitNone}})
        EXPECT_EQ(backlog.HitTestScrollBar(&layer, c.x, c.y), c.hit) << c.x << "," << c.y;
}

}  // namespace
}  // namespace vosk
