#include <gtest/gtest.h>

#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "ui/SaveSlots.h"

namespace vosk {
namespace {

TEST(SaveSlots, BaseNames) {
    struct Case {
        int page, slot;
        bool append;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, false, "vosk0000"}, {0, 7, false, "vosk0007"},  {3, 0, false, "vosk0030"},
        {9, 9, false, "vosk0099"}, {4, 2, true, "voskOL0042"}, {999, 9, false, "vosk9999"},
        {1000, 0, false, ""},      {0, -1, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveSlotBaseName(SaveSlotNumber(c.page, c.slot), c.append), c.name)
            << c.page << "/" << c.slot;
}

TEST(SaveSlots, Pages) {
    EXPECT_EQ(FirstSavePage(SaveMode::Save), 1);
    EXPECT_EQ(FirstSavePage(SaveMode::Load), 0);
    struct Case {
        int stored, clamped;
    };
    for (const Case c :
         {Case{-5, 1}, Case{0, 1}, Case{1, 1}, Case{6, 6}, Case{9, 9}, Case{10, 9}, Case{500, 9}})
        EXPECT_EQ(ClampLastSavePage(c.stored), c.clamped) << c.stored;

    struct Move {
        int page;
        SaveMode mode;
        int previous, next;
    };
    const Move moves[] = {
        {0, SaveMode::Load, 0, 1}, {1, SaveMode::Load, 0, 2}, {1, SaveMode::Save, 1, 2},
        {2, SaveMode::Save, 1, 3}, {9, SaveMode::Load, 8, 9}, {9, SaveMode::Save, 8, 9},
    };
    for (const Move& m : moves) {
        EXPECT_EQ(PreviousPage(m.page, m.mode), m.previous) << m.page;
        EXPECT_EQ(NextPage(m.page), m.next) << m.page;
    }
}

TEST(SaveSlots, PageOfNewestSave) {
    struct Case {
        NewestSave page0, others;
        int page;
    };
    const Case cases[] = {
        {{}, {}, 0},               // no saves at all
        {{3, 100}, {}, 0},         // only page 0
        {{}, {57, 100}, 5},        // only other pages
        {{3, 200}, {57, 100}, 0},  // page 0 newer
        {{3, 100}, {57, 200}, 5},  // other page newer
        {{3, 100}, {91, 100}, 9},  // a tie goes to the other pages
    };
    for (const Case& c : cases) EXPECT_EQ(PageOfNewestSave(c.page0, c.others), c.page);
}

TEST(SaveSlots, SelectionMoves) {
    struct Case {
        int from;
        SlotMove move;
        int to;
    };
    const Case cases[] = {
        {-1, SlotMove::Left, 9}, {-1, SlotMove::Right, 0}, {-1, SlotMove::Up, 9},
        {-1, SlotMove::Down, 0}, {0, SlotMove::Right, 5},  {5, SlotMove::Right, 1},
        {9, SlotMove::Right, 0}, {0, SlotMove::Left, 9},   {1, SlotMove::Left, 5},
        {0, SlotMove::Up, 4},    {4, SlotMove::Down, 0},   {5, SlotMove::Up, 9},
        {9, SlotMove::Down, 5},  {7, SlotMove::Up, 6},     {2, SlotMove::Down, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveSelection(c.from, c.move), c.to)
            << c.from << " move " << static_cast<int>(c.move);
}

TEST(SaveSlots, DateText) {
    struct Case {
        u32 year, month, day, hour, minute;
        const char* text;
    };
    const Case cases[] = {
        {2026, 12, 12, 23, 5, "2026/12/12 23:05"},
        {1999, 1, 2, 0, 0, "1999/01/02 00:00"},
        {2030, 10, 31, 9, 59, "2030/10/31 09:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveDateText(c.year, c.month, c.day, c.hour, c.minute), c.text);
}

// Repeats a piece of text.
std::string Times(int count, const std::string& piece) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The dialog reads up to 100 bytes of the field, then widens "\" and "#": a comment of them is
// stored whole at twice its length, never cut to the field's 36 bytes.
TEST(SaveSlots, CommentFilter) {
    struct Case {
        std::string raw;
        size_t limit;
        std::string stored;
    };
    const std::string yen = "\x81\x8F";
    const std::string hash = "\x81\x94";
    const Case cases[] = {
        {"plain", 36, "plain"},
        {"a\\b#c", 36,
         "a\x81\x8F"
         "b\x81\x94"
         "c"},
        {"tab\there\nline", 36, "tabhereline"},
        {"\x82\xA0\x82\xA2", 36, "\x82\xA0\x82\xA2"},       // two cp932 characters
        {"\x82\x5C", 36, "\x82\x5C"},                       // trail byte that looks like "\"
        {"\xEA\x9F\xFB\x40", 36, "\xEA\x9F\xFB\x40"},       // lead bytes above 0xEF
        {"ab\x82", 36, "ab"},                               // lead byte at the very end
        {"abc\x82\xA0", 4, "abc"},                          // no half character at the limit
        {std::string(100, 'x'), 36, std::string(36, 'x')},  // longer than what is read
        {"x\\", 2, "x" + yen},                              // widened past the limit
        {"abcdef" + std::string(20, '\\'), kSaveCommentReadBytes, "abcdef" + Times(20, yen)},
        {std::string(100, '\\'), kSaveCommentReadBytes, Times(100, yen)},
        {std::string(60, '#') + std::string(60, '\\'), kSaveCommentReadBytes,
         Times(60, hash) + Times(40, yen)},
        {std::string(120, 'x'), kSaveCommentReadBytes, std::string(100, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterSaveComment(c.raw, c.limit), c.stored) << c.raw;
    EXPECT_EQ(FilterSaveComment(std::string(101, '#')), Times(100, hash)) << "100 bytes read";
}

// A save file with a whole body after its header.
std::string WholeSave(const std::string& comment) {
    std::string body;
    EXPECT_TRUE(DeflateSaveBody("<begin variables>\nplace\tgate\n<end variables>\n", body));
    return EncodeSaveHeader({kSaveTag, comment, 0}) + body;
}

// A save is listed when it would load: without its picture it is whole, with a comment made
// longer by hand it shows the comment's start; one whose header or body is cut short or damaged
// shows no date.
TEST(SaveSlots, ProbeAndOverwriteQuestion) {
    const test::TempDir dir;
    const std::string good = WholeSave("at the gate");
    const size_t headerBytes = EncodeSaveHeader({kSaveTag, "at the gate", 0}).size();
    dir.Write("good.sav", good);
    dir.Write("good.png", std::string("png"));
    dir.Write("nothumb.sav", good);
    dir.Write("half.sav", good.substr(0, headerBytes + (good.size() - headerBytes) / 2));
    dir.Write("half.png", std::string("png"));
    dir.Write("headed.sav", good.substr(0, headerBytes));
    dir.Write("headed.png", std::string("png"));
    // Far past any fixed first read; a double-byte character straddles the kept length.
    const std::string longComment =
        std::string(kListedCommentBytes - 1, 'c') + "\x82\xA0" + std::string(1 << 20, 'c');
    dir.Write("long.sav", WholeSave(longComment));
    dir.Write("broken.sav", std::string("\x01\x00\x00\x00junk", 8));
    dir.Write("broken.png", std::string("png"));
    dir.Write("cut.sav", std::string("\0\0\0\0vosk", 8));
    dir.Write("cut.png", std::string("png"));
    dir.Write("empty.sav", std::string());
    dir.Write("lonely.png", std::string("png"));
    const std::string kept(kListedCommentBytes - 1, 'c');
    struct Case {
        const char* name;
        bool exists, used, dated;
        std::string comment;
    };
    const Case cases[] = {
        {"good", true, true, true, "at the gate"}, {"nothumb", true, true, true, "at the gate"},
        {"long", true, true, true, kept},          {"half", true, false, false, ""},
        {"headed", true, false, false, ""},        {"broken", true, false, false, ""},
        {"cut", true, false, false, ""},           {"empty", true, false, false, ""},
        {"lonely", false, false, false, ""},       {"absent", false, false, false, ""},
    };
    for (const Case& c : cases) {
        const SaveSlotInfo slot = ProbeSaveSlot(dir / (std::string(c.name) + ".sav"));
        EXPECT_EQ(slot.saveExists, c.exists) << c.name;
        EXPECT_EQ(slot.used, c.used) << c.name;
        EXPECT_EQ(slot.written.has_value(), c.dated) << c.name;
        EXPECT_EQ(slot.comment, c.comment) << c.name;
        EXPECT_EQ(SaveNeedsOverwriteQuestion(slot), c.exists) << c.name;
    }
}

}  // namespace
}  // namespace vosk
