/*
 * Tests how the speaker name file is parsed into an index, how it is loaded through a reader into
 * App().speakers, how names are looked up in the built pair table, and how debug lines are
 * written. The first line of the name file is kept as the header, and each later line gets a
 * number in order of first appearance.
 */
#include "shell/SpeakerNames.h"

#include <gtest/gtest.h>

#include "core/StandardFileReader.h"
#include "shell/AppGlobals.h"
#include "shell/SaveFolder.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

using Index = std::map<std::string, int>;

// Copies the text without a terminator, so a NUL placed inside a length-built string reaches the
// parser.
std::vector<char> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(SpeakerNamesTest, ParsesNamesTxt) {
    struct Case {
        const char* what;
        std::string text;
        Index index;
    };
    // Only CR ends a line and LF is ignored, so text whose lines end only in LF yields nothing.
    // Numbers count from 0 after the header, and a repeated name keeps its first number.
    const Case cases[] = {
        {"last line without CR is not taken",
         "header\rYrsa\rQuess\rSuvi",
         {{"Yrsa", 0}, {"Quess", 1}}},
        {"LF after CR changes nothing", "header\r\nYrsa\r\nQuess\r\n", {{"Yrsa", 0}, {"Quess", 1}}},
        {"LF alone ends no line", "header\nYrsa\nQuess\n", {}},
        {"a name listed twice keeps its first number", "h\rA\rB\rA\r", {{"A", 0}, {"B", 1}}},
        {"control bytes are dropped", "h\rA\tB\x01\rC\r", {{"AB", 0}, {"C", 1}}},
        {"an empty line is the empty name", "h\r\rX\r", {{"", 0}, {"X", 1}}},
        {"NUL ends the text", std::string("h\rA\r\0B\r", 7), {{"A", 0}}},
        {"header only", "header\r", {}},
        {"nothing", "", {}},
        {"cp932 names", "h\r\x8C\x6B\r", {{"\x8C\x6B", 0}}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty index, so no entries are left over from an earlier case.
        Index index;
        ParseSpeakerIndex(Bytes(c.text), index);
        EXPECT_EQ(index, c.index) << c.what;
    }
}

TEST(SpeakerNamesTest, LoadsFromTheSysReader) {
    test::TempDir dir;
    dir.Write("names.txt", "names\r\nYrsa\r\nPellaru\r\n");
    StandardFileReader reader(dir.path().c_str());
    // The stale entry shows that loading replaces the index instead of merging into it.
    App().speakers.index = {{"stale", 9}};
    LoadSpeakerIndex(reader);
    EXPECT_EQ(FindSpeakerIndex("Yrsa"), 0);
    EXPECT_EQ(FindSpeakerIndex("Pellaru"), 1);
    EXPECT_EQ(FindSpeakerIndex("stale"), -1);
    EXPECT_EQ(FindSpeakerIndex("Nobody"), -1);
    EXPECT_EQ(App().speakers.header, "names");

    // The reader points at a folder that does not exist; loading then clears both the index and
    // the header.
    StandardFileReader empty((dir / "nothing").c_str());
    LoadSpeakerIndex(empty);
    EXPECT_TRUE(App().speakers.index.empty());
    EXPECT_EQ(App().speakers.header, "");
    EXPECT_EQ(FindSpeakerIndex("Yrsa"), -1);
}

TEST(SpeakerNamesTest, NamePairs) {
    // The built table holds 9 pairs.
    BuildSpeakerNameTable();
    EXPECT_EQ(App().speakers.pairs.size(), 9u);
    struct Case {
        const char* name;
        const char* paired;
    };
    // Lookups are case sensitive ("keshi" misses), and an unknown name still returns true with
    // "etc". Repeating a lookup checks that the previous lookup does not change the answer.
    const Case cases[] = {
        {"Keshi", "\x8C\x6B"},                          // 渓
        {"Yrsa", "\x83\x43\x83\x8B\x83\x54"},           // イルサ
        {"Dovrain", "\x95\x41\x96\xD8"},                // 柊木
        {"Tavel", "\x83\x5E\x83\x94\x83\x46\x83\x8B"},  // タヴェル
        {"Nobody", "etc"},
        {"Keshi", "\x8C\x6B"},  // asked again right after another name
        {"Keshi", "\x8C\x6B"},  // and twice in a row
        {"keshi", "etc"},
    };
    for (const auto& c : cases) {
        std::string result;
        EXPECT_TRUE(LookupSpeakerName(c.name, result));
        EXPECT_EQ(result, c.paired) << c.name;
    }
    // An empty name is the only failing lookup here, and it clears the result string.
    std::string result = "stale";
    EXPECT_FALSE(LookupSpeakerName("", result));
    EXPECT_EQ(result, "");
}

TEST(SpeakerNamesTest, DebugInfoLines) {
    test::TempDir dir;
    // Saves programFolder and restores it afterwards, so that debuginfo.txt goes to the temporary
    // folder only.
    const std::string savedFolder = App().folders.programFolder;
    App().folders.programFolder = dir.path() + "/";
    WriteDebugInfo("engine", "started");
    WriteDebugInfo("", "plain\n");
    WriteDebugInfo("x", "");
    App().folders.programFolder = savedFolder;
    const auto bytes = dir.Read("debuginfo.txt");
    // Each entry is written as "name : text\n". An empty name writes just the text, a text that
    // already ends in a newline gets no second newline, and an empty text still gets "x : ".
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "engine : started\nplain\nx : \n");
}

}  // namespace
}  // namespace vosk
