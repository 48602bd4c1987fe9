#include "shell/StringUtil.h"

#include <gtest/gtest.h>

#include "core/StandardFileReader.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    const char* what;
    std::string text;
    Fields fields;
};

TEST(StringUtilTest, SplitByComma) {
    const SplitCase cases[] = {
        {"empty fields kept", ",a,,b", {"", "a", "", "b"}},
        {"empty text", "", {""}},
        {"no comma", "abc", {"abc"}},
        {"trailing comma", "a,", {"a", ""}},
        {"blanks are not separators", "a b,c", {"a b", "c"}},
        {"trail byte 0x2C splits", "\x81,x", {"\x81", "x"}},
    };
    for (const auto& c : cases) {
        Fields fields = {"kept"};
        EXPECT_EQ(SplitByComma(c.text, fields), static_cast<int>(c.fields.size())) << c.what;
        Fields expected = {"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expected) << c.what;
    }
}

TEST(StringUtilTest, SplitByBlanksAndChars) {
    const SplitCase blanks[] = {
        {"tab and space alike", "a\tb c", {"a", "b", "c"}},
        {"two blanks give an empty field", "a \tb", {"a", "", "b"}},
        {"commas are not separators", "a,b", {"a,b"}},
        {"leading blank", " a", {"", "a"}},
    };
    for (const auto& c : blanks) {
        Fields fields;
        EXPECT_EQ(SplitByBlanks(c.text, fields), static_cast<int>(c.fields.size())) << c.what;
        EXPECT_EQ(fields, c.fields) << c.what;
    }
    Fields fields;
    EXPECT_EQ(SplitByChars("a:b;c::d", fields, ":;"), 5);
    EXPECT_EQ(fields, (Fields{"a", "b", "c", "", "d"}));
    fields.clear();
    EXPECT_EQ(SplitByChars("a:b", fields, ""), 1);
    EXPECT_EQ(fields, Fields{"a:b"});
}

TEST(StringUtilTest, PaddedSplits) {
    struct Case {
        std::string text;
        int count;
        int result;
        Fields fields;
    };
    const Case commas[] = {
        {"a,b", 4, 4, {"a", "b", "", ""}},
        {"a,b,c", 2, 3, {"a", "b", "c"}},
        {"a", 0, 1, {"a"}},
        {"", 3, 3, {"", "", ""}},
    };
    for (const auto& c : commas) {
        Fields fields;
        EXPECT_EQ(SplitByCommaPadded(c.text, fields, c.count), c.result) << c.text;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
    Fields fields;
    EXPECT_EQ(SplitByBlanksPadded("x y", fields, 3), 3);
    EXPECT_EQ(fields, (Fields{"x", "y", ""}));
}

TEST(StringUtilTest, EndsWith) {
    struct Case {
        const char* text;
        const char* suffix;
        bool ignoreCase;
        bool result;
    };
    const Case cases[] = {
        {"voice.OGG", ".ogg", true, true},  {"voice.OGG", ".ogg", false, false},
        {"voice.ogg", ".ogg", false, true}, {"ogg", ".ogg", false, false},
        {"abc", "", false, true},           {nullptr, "a", false, false},
        {"a", nullptr, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsWith(c.text, c.suffix, c.ignoreCase), c.result)
            << (c.text ? c.text : "null") << " " << (c.suffix ? c.suffix : "null");
    }
    const char* same = "x";
    EXPECT_TRUE(EndsWith(same, same, false));
}

TEST(StringUtilTest, SplitPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    };
    const Case cases[] = {
        {"C:\\game\\save\\vosk0001.sav", "C:\\game\\save\\", "vosk0001.sav"},
        {"/home/u/save/a.png", "/home/u/save/", "a.png"},
        {"name.txt", "", "name.txt"},
        {"folder/", "folder/", ""},
    };
    for (const auto& c : cases) {
        std::string folder = "x", file = "y";
        SplitPath(c.path, folder, file);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
    }
}

TEST(StringUtilTest, ReadArchiveLines) {
    test::TempDir dir;
    dir.Write("lines.txt", "one\r\ntwo\rthree\n\nlast");
    dir.Write("ended.txt", "a\r\n");
    StandardFileReader reader(dir.path().c_str());
    Fields lines = {"kept"};
    EXPECT_EQ(ReadArchiveLines(reader, "lines.txt", lines), 5);
    EXPECT_EQ(lines, (Fields{"kept", "one", "two", "three", "", "last"}));
    lines.clear();
    EXPECT_EQ(ReadArchiveLines(reader, "ended.txt", lines), 1);
    EXPECT_EQ(lines, Fields{"a"});
    EXPECT_EQ(ReadArchiveLines(reader, "missing.txt", lines), -1);
}

TEST(StringUtilTest, ToLowerSjisIsAvailableHere) {
    EXPECT_EQ(ToLowerSjis("ABC\x83\x41"), "abc\x83\x41");
}

}  // namespace
}  // namespace vosk
