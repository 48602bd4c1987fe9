/*
 * Tests that ReadArchiveLines splits an archive entry into lines and reports how many it read.
 */
#include "shell/StringUtil.h"

#include <gtest/gtest.h>

#include "core/StandardFileReader.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

using Fields = std::vector<std::string>;

TEST(StringUtilTest, ReadArchiveLines) {
    test::TempDir dir;
    dir.Write("lines.txt", "one\r\ntwo\rthree\n\nlast");
    dir.Write("ended.txt", "a\r\n");
    StandardFileReader reader(dir.path().c_str());
    Fields lines = {"kept"};
    // CRLF, a lone CR and a lone LF each end a line, and a blank line is kept. The unterminated
    // "last" still counts, giving 5 lines appended after the existing "kept".
    EXPECT_EQ(ReadArchiveLines(reader, "lines.txt", lines), 5);
    EXPECT_EQ(lines, (Fields{"kept", "one", "two", "three", "", "last"}));
    lines.clear();
    // A final line ending adds no empty line, and an entry that is not there returns -1.
    EXPECT_EQ(ReadArchiveLines(reader, "ended.txt", lines), 1);
    EXPECT_EQ(lines, Fields{"a"});
    EXPECT_EQ(ReadArchiveLines(reader, "missing.txt", lines), -1);
}

}  // namespace
}  // namespace vosk
