/*
 * Checks a store that maps names to text: setting and reading values, the notices a
 * VariableListener gets, the number conversions and its two serial forms. A changed mark decides
 * whether SaveFile writes anything. SaveFile and LoadFile move the whole store to and from a file
 * made of a four-byte header word followed by "name TAB value LF" lines, optionally under one RC4
 * stream. WriteText and ReadText move it as a block of lines with a begin line and an end line,
 * through the line writer and reader interfaces. The helpers here record notices in order, keep
 * lines in one queue for both directions, and build the expected file bytes.
 */
#include "core/Variable.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "core/DebugLog.h"
#include "core/Rc4.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// One notice as the listener received it. The defaulted == lets a whole vector of notices be
// compared in one EXPECT_EQ.
struct Notice {
    char kind;  // 'c' changed, 'r' removed
    std::string name;
    std::string value;
    bool operator==(const Notice&) const = default;
};

// Appends every notice in the order the store sends it; a removal records an empty value.
class RecordingListener : public VariableListener {
  public:
    void OnVariableChanged(Variable&, const std::string& name, const std::string& value) override {
        notices.push_back({'c', name, value});
    }
    void OnVariableRemoved(Variable&, const std::string& name) override {
        notices.push_back({'r', name, ""});
    }
    std::vector<Notice> notices;
};

// One deque serves both directions, so what WriteText puts in, ReadText can take back. Lines
// pushed after the block show what reading leaves unread.
class LineStream : public VariableLineWriter, public VariableLineReader {
  public:
    bool WriteLine(const std::string& line) override {
        // failAfter counts the writes still allowed. At 0 the line is refused before it is stored,
        // so after a failure lines holds exactly the writes that succeeded. The default of 1 << 30
        // is never used up in these tests.
        if (failAfter == 0) return false;
        --failAfter;
        lines.push_back(line);
        return true;
    }
    bool ReadLine(std::string& line) override {
        if (lines.empty()) return false;
        line = lines.front();
        lines.pop_front();
        return true;
    }
    std::deque<std::string> lines;
    int failAfter = 1 << 30;
};

// Enciphers the whole body as a single RC4 stream from a fresh state. A key stream restarted for
// each line would give different bytes after the first line.
std::vector<u8> Enciphered(const std::string& body) {
    Rc4State state;
    Rc4Init(&state, reinterpret_cast<const u8*>("qelmar"), 6);
    std::vector<u8> bytes(body.begin(), body.end());
    Rc4Crypt(&state, bytes.data(), static_cast<u32>(bytes.size()));
    return bytes;
}

// The header bytes come first, then the body, in the order the file holds them.
std::vector<u8> FileOf(const std::vector<u8>& header, const std::vector<u8>& body) {
    std::vector<u8> file = header;
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Get returns 0 together with the value, or -1 with the output cleared when the name is absent.
// Setting "" removes the name.
TEST(VariableTest, SetGetAndEmptyValueRemoves) {
    Variable store;
    RecordingListener listener;
    store.SetListener(&listener);
    store.Set("a", "1");
    store.Set("a", "2");
    std::string value;
    EXPECT_EQ(store.Get("a", value), 0);
    EXPECT_EQ(value, "2");
    store.Set("a", "");
    EXPECT_EQ(store.Get("a", value), -1);
    EXPECT_EQ(value, "");
    EXPECT_FALSE(store.Exists("a"));
    // Set announces only a stored value; clearing by Set sends nothing.
    EXPECT_EQ(listener.notices, (std::vector<Notice>{{'c', "a", "1"}, {'c', "a", "2"}}));
    // With false as the third argument, Set stores without a notice, so the count stays at the two
    // earlier notices.
    store.Set("quiet", "x", false);
    EXPECT_EQ(listener.notices.size(), 2u);
}

// An empty value for a name that was never there still marks the store as changed, though nothing
// is stored and nothing is announced.
TEST(VariableTest, SettingAnAbsentNameToEmptyStillMarksChanged) {
    Variable store;
    RecordingListener listener;
    store.SetListener(&listener);
    store.Set("x", "");
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(listener.notices.empty());
}

// GetInt reads like atoi: leading blanks, tabs and a sign are taken, the digits stop at the first
// other character, and the result clamps to the 32-bit range, so 99999999999 gives 2147483647. An
// absent name returns -1 and writes 0. number starts at 1234 so that every row shows it is
// overwritten.
TEST(VariableTest, GetIntReadsAsAtoi) {
    struct Case {
        const char* value;  // null: absent
        int result;
        i32 number;
    };
    const Case cases[] = {
        {"12abc", 0, 12},
        {"abc", 0, 0},
        {nullptr, -1, 0},
        {"  -7", 0, -7},
        {"+3", 0, 3},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"99999999999", 0, 2147483647},
        {"\t42", 0, 42},
    };
    for (const auto& c : cases) {
        Variable store;
        if (c.value) store.Set("n", c.value);
        i32 number = 1234;
        EXPECT_EQ(store.GetInt("n", number), c.result) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(number, c.number) << (c.value ? c.value : "(absent)");
    }
}

// Integers are stored as decimal text and doubles as 16 hex digits of their 8 bytes in memory
// order, so 1.0 (bits 3FF0000000000000) reads 000000000000F03F here. A text too short for 8 bytes
// still returns 0 but yields 0.0. An absent name returns -1 and sets the output to 0.0.
TEST(VariableTest, IntegersAndDoublesAsText) {
    Variable store;
    store.SetInt("i", -42);
    store.SetDouble("d", 1.0);
    std::string text;
    store.Get("i", text);
    EXPECT_EQ(text, "-42");
    store.Get("d", text);
    EXPECT_EQ(text, "000000000000F03F");
    double d = 0;
    EXPECT_EQ(store.GetDouble("d", d), 0);
    EXPECT_EQ(d, 1.0);
    store.Set("short", "F03F");
    EXPECT_EQ(store.GetDouble("short", d), 0);
    EXPECT_EQ(d, 0.0);
    d = 5;
    EXPECT_EQ(store.GetDoubleByName("none", d), -1);
    EXPECT_EQ(d, 0.0);
}

// The entries are set quietly and the listener is attached only afterwards, so only removals can
// reach it. SaveFile with no file path fails and leaves the store changed. Removing a missing name
// from an unchanged store does not mark it. Remove announces only when passed true and only when
// the name was present.
TEST(VariableTest, RemovalsNotifyOnlyWhenAskedAndMarkChanged) {
    Variable store;
    RecordingListener listener;
    store.Set("a", "1", false);
    store.Set("b", "2", false);
    store.SetListener(&listener);
    ASSERT_EQ(store.SaveFile(), -1);  // no file: the store stays changed
    Variable clean;
    clean.Remove("missing");
    EXPECT_FALSE(clean.IsDirty());

    store.Remove("a", true);
    store.Remove("b", false);
    store.Remove("missing", true);
    EXPECT_EQ(listener.notices, (std::vector<Notice>{{'r', "a", ""}}));
    EXPECT_EQ(store.Count(), 0u);
}

// An empty prefix erases nothing. Names that start with the prefix go, including the prefix itself
// ("!"), while "a!" and "Stand" stay. Entries yields "Stand" before "a!" because uppercase letters
// sort before lowercase ones.
TEST(VariableTest, EraseByPrefixAndClear) {
    Variable store;
    for (const char* name : {"!a", "!b", "!", "a!", "StandOriginTopLeft1", "Stand"}) {
        store.Set(name, "v");
    }
    store.EraseByPrefix("");
    EXPECT_EQ(store.Count(), 6u);
    store.EraseByPrefix("!");
    store.EraseByPrefix("StandOriginTopLeft");
    std::vector<std::string> names;
    for (const auto& [name, value] : store.Entries()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Stand", "a!"}));
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
}

// Each store holds its own map, so one name set in both keeps two different values.
TEST(VariableTest, TwoStoresKeepSeparateValues) {
    Variable system, game;
    system.Set("x", "1");
    game.Set("x", "2");
    std::string a, b;
    system.Get("x", a);
    game.Get("x", b);
    EXPECT_EQ(a, "1");
    EXPECT_EQ(b, "2");
}

// A slash is put between the folder and the file name only when the folder does not already end
// with one.
TEST(VariableTest, FilePathGetsASeparator) {
    Variable a("/tmp/save", "system.dat");
    EXPECT_EQ(a.GetFilePath(), "/tmp/save/system.dat");
    a.SetFilePath("/tmp/save/", "system.dat");
    EXPECT_EQ(a.GetFilePath(), "/tmp/save/system.dat");
}

// Each test gets a fresh temporary folder and a store aimed at system.dat inside it. The store is
// enciphered unless the test turns that off.
class SystemDatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_.SetFilePath(dir_.path(), "system.dat");
        store_.SetEnciphered(true);
    }

    test::TempDir dir_;
    Variable store_;
};

// SaveFile returns the number of lines written. The lines come out sorted by name, "a" before "b"
// even though "b" was set first, behind a header word of four zero bytes.
TEST_F(SystemDatTest, WritesHeaderAndOneRc4StreamOverAllLines) {
    store_.Set("b", "2");
    store_.Set("a", "one");
    EXPECT_EQ(store_.SaveFile(), 2);
    EXPECT_FALSE(store_.IsDirty());
    EXPECT_EQ(dir_.Read("system.dat"), FileOf({0, 0, 0, 0}, Enciphered("a\tone\nb\t2\n")));
    EXPECT_EQ(store_.SaveFile(), 0);  // unchanged: nothing written
}

// Without the cipher, the body is the plain lines after the same zero header.
TEST_F(SystemDatTest, PlainFileWhenNotEnciphered) {
    store_.SetEnciphered(false);
    store_.Set("k", "v");
    EXPECT_EQ(store_.SaveFile(), 1);
    const std::vector<u8> expected = {0, 0, 0, 0, 'k', '\t', 'v', '\n'};
    EXPECT_EQ(dir_.Read("system.dat"), expected);
}

// LoadFile replaces the store: "stale", set before loading, is gone, since the entries match the
// saved ones exactly. Its removal is not announced, because the three notices are the three loaded
// names.
TEST_F(SystemDatTest, RoundTrip) {
    store_.Set("EYE_SEQ_DEFAULT", "3");
    store_.SetDouble("volume", 0.75);
    store_.Set("\x8C\x6B", "\x83\x43\x83\x8B");  // cp932 name and value
    ASSERT_EQ(store_.SaveFile(), 3);
    Variable loaded;
    loaded.SetFilePath(dir_.path(), "system.dat");
    loaded.SetEnciphered(true);
    loaded.Set("stale", "gone");
    RecordingListener listener;
    loaded.SetListener(&listener);
    EXPECT_EQ(loaded.LoadFile(), 3);
    EXPECT_EQ(loaded.Entries(), store_.Entries());
    EXPECT_EQ(listener.notices.size(), 3u);  // each loaded variable is announced
}

// Only three of the seven lines load. A CR stays in the value, a second TAB is dropped ("p\tq"
// gives "pq"), and a leading space stays in the name. Lines with an empty name, an empty value, no
// TAB or no closing line feed are skipped.
TEST_F(SystemDatTest, ParsingKeepsCrDropsSecondTabAndSkipsIncompleteLines) {
    dir_.Write("system.dat",
               FileOf({0, 0, 0, 0}, Enciphered("a\tx\r\nb\tp\tq\n\tnoname\nnovalue\t\n"
                                               "c\n d\t1\ntail\tnolf")));
    EXPECT_EQ(store_.LoadFile(), 3);
    EXPECT_EQ(store_.Entries(), (Variable::Map{{"a", "x\r"}, {"b", "pq"}, {" d", "1"}}));
}

// A header word of 1 fails the load with -1 and empties the store, unlike the other failures.
TEST_F(SystemDatTest, HeaderWordOneEmptiesTheStore) {
    store_.Set("old", "1");
    dir_.Write("system.dat", FileOf({1, 0, 0, 0}, Enciphered("a\t1\n")));
    EXPECT_EQ(store_.LoadFile(), -1);
    EXPECT_EQ(store_.Count(), 0u);
}

// A missing file, or one of 1 to 3 bytes, returns -1, and an empty file returns 0. In every case
// the earlier "old" entry stays.
TEST_F(SystemDatTest, MissingEmptyOrTooShortFilesLeaveTheStore) {
    store_.Set("old", "1");
    EXPECT_EQ(store_.LoadFile(), -1);  // missing
    dir_.Write("system.dat", std::vector<u8>{});
    EXPECT_EQ(store_.LoadFile(), 0);
    for (size_t size = 1; size < 4; ++size) {
        dir_.Write("system.dat", std::vector<u8>(size, 0));
        EXPECT_EQ(store_.LoadFile(), -1) << size;
    }
    EXPECT_TRUE(store_.Exists("old"));
}

// A file that does not read whole says why; one that does, or is not there, says nothing.
TEST_F(SystemDatTest, EachDamageIsToldWithItsCause) {
    // Each row pairs file bytes with the count LoadFile returns and the text it puts in damage.
    // Problems are joined with "; ". Lines without a TAB are counted and the first is numbered
    // from 1, while the good lines around them still load. damage starts as "left over" so that
    // every row shows it is overwritten, with "" for a whole file.
    const struct {
        std::vector<u8> bytes;
        int count;
        std::string told;
    } cases[] = {
        {FileOf({1, 0, 0, 0}, Enciphered("a\t1\n")), -1, "its header word is 1, not 0"},
        {{0, 0, 0}, -1, "shorter than its 4-byte header word"},
        {FileOf({0, 0, 0, 0}, Enciphered("a\t1\nb\t2")), 1,
         "its last line is cut short: 3 bytes without a line feed"},
        {FileOf({0, 0, 0, 0}, Enciphered("\tnoname\nnovalue\t\n")), 0,
         "no line holds a name and a value"},
        // The store never writes a line without a TAB: it was lost to the damage.
        {FileOf({0, 0, 0, 0}, Enciphered("a\t1\nb 2\nc\t3\n")), 2,
         "line 2 has no TAB between a name and a value"},
        {FileOf({0, 0, 0, 0}, Enciphered("a 1\nb\t2\nc 3\nd\t4")), 1,
         "2 lines have no TAB between a name and a value, the first is line 1; its last line "
         "is cut short: 3 bytes without a line feed"},
        {FileOf({0, 0, 0, 0}, Enciphered("a\t1\n")), 1, ""},
        {{0, 0, 0, 0}, 0, ""},
        {{}, 0, ""},
    };
    for (const auto& c : cases) {
        dir_.Write("system.dat", c.bytes);
        std::string damage = "left over";
        EXPECT_EQ(store_.LoadFile(&damage), c.count) << c.told;
        EXPECT_EQ(damage, c.told);
    }
    // With the file removed, the missing case returns -1 but leaves the damage text empty.
    std::filesystem::remove(dir_ / "system.dat");
    std::string damage = "left over";
    EXPECT_EQ(store_.LoadFile(&damage), -1);
    EXPECT_EQ(damage, "") << "a file that is not there is no damage";
}

// The body is arbitrary bytes, so deciphering yields noise. LoadFile must still return a count,
// and any line it keeps has a non-empty name and value.
TEST_F(SystemDatTest, WrongKeyYieldsNoCrash) {
    std::vector<u8> body(300);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<u8>(i * 37 + 11);
    dir_.Write("system.dat", FileOf({0, 0, 0, 0}, body));
    EXPECT_GE(store_.LoadFile(), 0);
    for (const auto& [name, value] : store_.Entries()) {
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(value.empty());
    }
}

// Remove marks the store as changed even without a notice, and the next save writes only "keep".
// After Clear, the save writes no lines and a fresh load finds none. Since "keep" had been saved
// before, Clear must have marked the store as changed too.
TEST_F(SystemDatTest, ADeletedGlobalDoesNotComeBack) {
    store_.Set("keep", "1");
    store_.Set("drop", "1");
    ASSERT_EQ(store_.SaveFile(), 2);
    store_.Remove("drop", false);
    EXPECT_TRUE(store_.IsDirty());
    EXPECT_EQ(store_.SaveFile(), 1);
    store_.Clear();
    EXPECT_EQ(store_.SaveFile(), 0);
    Variable loaded;
    loaded.SetFilePath(dir_.path(), "system.dat");
    loaded.SetEnciphered(true);
    EXPECT_EQ(loaded.LoadFile(), 0);
    EXPECT_EQ(loaded.Count(), 0u);
}

// A folder at the target path makes the save fail. Debug output and the log path are pointed at
// this test and then set back, so exactly one log line is captured, and it names the file. The
// store stays changed, and with log.txt already removed the folder is the only entry left. A
// folder path that does not exist fails the same way.
TEST_F(SystemDatTest, FailedSaveKeepsTheOldFileAndTheStoreChanged) {
    std::filesystem::create_directory(dir_ / "system.dat");  // the target cannot be replaced
    store_.Set("a", "1");
    std::vector<std::string> lines;
    SetDebugOutput([&](const std::string& line) { lines.push_back(line); });
    SetDebugLogPath(dir_ / "log.txt");
    EXPECT_EQ(store_.SaveFile(), -1);
    SetDebugOutput(nullptr);
    SetDebugLogPath("log.txt");
    // Nobody waits for the result at exit: the log names the file that kept its old contents.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find((dir_ / "system.dat") + "\" could not be written"), std::string::npos)
        << lines[0];
    std::filesystem::remove(dir_ / "log.txt");
    EXPECT_TRUE(store_.IsDirty());
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "system.dat"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind

    Variable elsewhere;
    elsewhere.SetFilePath(dir_ / "no/such/folder", "system.dat");
    elsewhere.Set("a", "1");
    EXPECT_EQ(elsewhere.SaveFile(), -1);
    EXPECT_TRUE(elsewhere.IsDirty());
}

// A store that is kept in its file and has changed saves itself when it goes out of scope. The
// fixture store, set to the same path and cipher, reads the value back.
TEST_F(SystemDatTest, DestructorSavesAChangedKeptStore) {
    {
        Variable kept(dir_.path(), "system.dat");
        kept.SetKeptInFile(true);
        kept.SetEnciphered(true);
        kept.Set("z", "9");
    }
    EXPECT_EQ(store_.LoadFile(), 1);
    EXPECT_TRUE(store_.Exists("z"));
}

// WriteText puts one "name TAB value" line per entry between the begin and end lines. ReadText
// takes lines up to and including the end line and leaves the rest. It adds to the store without
// clearing it: "kept" plus the two lines read make 3.
TEST(VariableTextTest, BlockRoundTrip) {
    Variable store;
    store.Set("!ctx", "line 1");
    store.Set("route", "2");
    LineStream stream;
    ASSERT_TRUE(store.WriteText(stream));
    EXPECT_EQ(stream.lines, (std::deque<std::string>{"<begin variables>", "!ctx\tline 1",
                                                     "route\t2", "<end variables>"}));
    stream.lines.push_back("after the block");
    Variable loaded;
    loaded.Set("kept", "yes");
    EXPECT_TRUE(loaded.ReadText(stream));
    EXPECT_EQ(loaded.Count(), 3u);
    EXPECT_EQ(stream.lines, std::deque<std::string>{"after the block"});
}

// A value runs from the first TAB to the end of the line, so "a\tb\tc" keeps its second TAB,
// unlike in the file form. A line with no TAB is skipped, an empty value removes "gone", and a
// stream that ends without an end line still returns true.
TEST(VariableTextTest, ReadingSkipsLinesWithoutTabAndStopsAtTheEnd) {
    LineStream stream;
    stream.lines = {"<begin variables>", "no tab", "a\tb\tc", "gone\t", "x\t1"};
    Variable store;
    store.Set("gone", "old");
    EXPECT_TRUE(store.ReadText(stream));
    EXPECT_EQ(store.Entries(), (Variable::Map{{"a", "b\tc"}, {"x", "1"}}));
}

// Lines before the begin line are never read as entries, and an empty stream is not an error.
TEST(VariableTextTest, NothingIsReadWithoutTheBeginLine) {
    LineStream stream;
    stream.lines = {"a\t1", "<end variables>"};
    Variable store;
    EXPECT_TRUE(store.ReadText(stream));
    EXPECT_EQ(store.Count(), 0u);
    LineStream empty;
    EXPECT_TRUE(store.ReadText(empty));
}

// failAfter from 0 to 3 makes each of the four block lines fail in turn. WriteText returns false
// and writes nothing after the line that failed.
TEST(VariableTextTest, WritingStopsAtTheFirstFailedWrite) {
    Variable store;
    store.Set("a", "1");
    store.Set("b", "2");
    for (int failAfter = 0; failAfter < 4; ++failAfter) {
        LineStream stream;
        stream.failAfter = failAfter;
        EXPECT_FALSE(store.WriteText(stream));
        EXPECT_EQ(stream.lines.size(), static_cast<size_t>(failAfter));
    }
}

}  // namespace
}  // namespace vosk
