#include "core/FileReplacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/TempDir.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

void WriteTo(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FileReplacementTest, CommitReplacesTheTargetWhole) {
    test::TempDir dir;
    dir.Write("data.txt", "old contents");
    {
        FileReplacement replacement(dir / "data.txt");
        ASSERT_FALSE(replacement.TempPath().empty());
        EXPECT_EQ(fs::path(replacement.TempPath()).parent_path(), fs::path(dir.path()));
        WriteTo(replacement.TempPath(), "new");
        EXPECT_EQ(dir.Read("data.txt").size(), 12u);  // untouched until the commit
        EXPECT_TRUE(replacement.Commit());
        EXPECT_FALSE(replacement.Commit());  // only once
    }
    const auto bytes = dir.Read("data.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(FileReplacementTest, WithoutCommitTheTemporaryFileGoes) {
    test::TempDir dir;
    dir.Write("data.txt", "old");
    {
        FileReplacement replacement(dir / "data.txt");
        WriteTo(replacement.TempPath(), "half written");
    }
    const auto bytes = dir.Read("data.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(FileReplacementTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
    test::TempDir dir;
    FileReplacement nowhere(dir / "missing/data.txt");
    EXPECT_TRUE(nowhere.TempPath().empty());
    EXPECT_FALSE(nowhere.Commit());
    FileReplacement unnamed("");
    EXPECT_FALSE(unnamed.Commit());

    fs::create_directory(dir / "folder");
    {
        FileReplacement overFolder(dir / "folder");
        EXPECT_FALSE(overFolder.Commit());
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace vosk
