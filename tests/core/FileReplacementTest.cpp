#include "core/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>

#include "support/TempDir.h"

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

fs::perms PermissionsOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

// Sets the process's umask for one scope.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

  private:
    mode_t old_;
};

TEST(FileReplacementTest, ReplacedFilesKeepTheirPermissionsAndNewOnesFollowTheUmask) {
    using P = fs::perms;
    struct Case {
        const char* what;
        std::optional<P> old;  // none: the file is new
        mode_t umask;
        P expected;
    };
    const Case cases[] = {
        {"old file 0644", P(0644), 022, P(0644)},
        {"old file 0640 under a lax umask", P(0640), 0, P(0640)},
        {"old file 0666 under a strict umask", P(0666), 077, P(0666)},
        {"new file, umask 022", std::nullopt, 022, P(0644)},
        {"new file, umask 002", std::nullopt, 002, P(0664)},
        {"new file, umask 077", std::nullopt, 077, P(0600)},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        if (c.old) {
            dir.Write("data.txt", "old");
            fs::permissions(dir / "data.txt", *c.old);
        }
        ScopedUmask mask(c.umask);
        FileReplacement replacement(dir / "data.txt");
        WriteTo(replacement.TempPath(), "new");
        ASSERT_TRUE(replacement.Commit()) << c.what;
        EXPECT_EQ(PermissionsOf(dir / "data.txt"), c.expected) << c.what;
    }
}

// A damaged file's copy takes the first free name of "<file>.damaged", "-2", "-3"... and the
// file stays where it was. The same damaged bytes found again (a run that ended before it
// wrote the file) take their copy again; other bytes take the next free name, and no copy kept
// before is touched. Where the file system refuses second names, the bytes are copied.
TEST(FileReplacementTest, DamagedFilesKeepOneCopyUnderAFreeName) {
    const auto refused = [](const std::string&, const std::string&) {
        errno = EPERM;
        return false;
    };
    const struct {
        const char* what;
        DamagedCopySteps steps;
        bool sameFile;  // the copy is the file under a second name
    } cases[] = {{"second names", DamagedCopySteps{}, true},
                 {"no second names", DamagedCopySteps{refused}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const auto text = [&](const std::string& name) {
            const auto bytes = dir.Read(name);
            return std::string(bytes.begin(), bytes.end());
        };
        // The program replaces a file by a rename, never by writing into it.
        const auto replace = [&](const std::string& bytes) {
            fs::remove(dir / "cgv.dat");
            dir.Write("cgv.dat", bytes);
        };
        dir.Write("cgv.dat.damaged-2", "the player's own");
        const char* const copies[] = {"cgv.dat.damaged", "cgv.dat.damaged-3", "cgv.dat.damaged-4"};
        for (int run = 0; run < 3; ++run) {
            replace("damaged " + std::to_string(run));
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(KeepDamagedCopy(dir / "cgv.dat", c.steps), dir / copies[run]) << run;
                EXPECT_EQ(text("cgv.dat"), "damaged " + std::to_string(run));
            }
            struct stat file {}, copy {};
            ASSERT_EQ(stat((dir / "cgv.dat").c_str(), &file), 0);
            ASSERT_EQ(stat((dir / copies[run]).c_str(), &copy), 0);
            EXPECT_EQ(file.st_ino == copy.st_ino, c.sameFile);
        }
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(text(copies[run]), "damaged " + std::to_string(run));
        EXPECT_EQ(text("cgv.dat.damaged-2"), "the player's own");
        EXPECT_EQ(EntriesIn(dir.path()), 5u) << "no temporary file stays";
        fs::remove(dir / "cgv.dat");
        EXPECT_EQ(KeepDamagedCopy(dir / "cgv.dat", c.steps), "") << "nothing to keep";
    }
}

// Only a regular file under its own name is a copy. A symbolic link to the damaged file, or to
// a file of the same bytes, and a folder hold the first name: the copy takes the next, and the
// name that held it is left as it was.
TEST(FileReplacementTest, ANameThatIsNoRegularFileIsNoCopy) {
    const struct {
        const char* what;
        std::function<void(test::TempDir&)> take;
    } cases[] = {
        {"a link to the file",
         [](test::TempDir& dir) { fs::create_symlink("cgv.dat", dir / "cgv.dat.damaged"); }},
        {"a link to the same bytes",
         [](test::TempDir& dir) {
             dir.Write("elsewhere", "damaged");
             fs::create_symlink(dir / "elsewhere", dir / "cgv.dat.damaged");
         }},
        {"a folder", [](test::TempDir& dir) { fs::create_directory(dir / "cgv.dat.damaged"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.Write("cgv.dat", "damaged");
        c.take(dir);
        const auto before = fs::symlink_status(dir / "cgv.dat.damaged").type();
        EXPECT_EQ(KeepDamagedCopy(dir / "cgv.dat"), dir / "cgv.dat.damaged-2");
        const auto bytes = dir.Read("cgv.dat.damaged-2");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "damaged");
        EXPECT_EQ(fs::symlink_status(dir / "cgv.dat.damaged").type(), before);
    }
}

// With every name taken by other files there is no copy, and the file stays as it was.
TEST(FileReplacementTest, DamagedFileWithEveryNameTakenKeepsNoCopy) {
    test::TempDir dir;
    dir.Write("cgv.dat", "damaged");
    for (int number = 1; number <= 1000; ++number) {
        dir.Write("cgv.dat.damaged" + (number == 1 ? std::string() : "-" + std::to_string(number)),
                  "older");
    }
    errno = 0;
    EXPECT_EQ(KeepDamagedCopy(dir / "cgv.dat"), "");
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(EntriesIn(dir.path()), 1001u);
}

TEST(FileReplacementTest, StaleTemporaryFilesOfOurOwnAreRemoved) {
    test::TempDir dir;
    const char* const stale[] = {"system.dat.tmpAbC123", "cgv.dat.tmp000000",
                                 "sysparams.txt.tmpzZzZzZ"};
    const char* const kept[] = {"system.dat",      "notes.tmp",      "data.tmp12345",
                                "data.tmp1234567", "data.tmpAB-123", ".tmpABCDEF"};
    for (const char* name : stale) dir.Write(name, "half");
    for (const char* name : kept) dir.Write(name, "keep");
    fs::create_directory(dir / "folder.tmpABCDEF");
    RemoveStaleTemporaryFiles(dir.path());
    for (const char* name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "folder.tmpABCDEF"));
    RemoveStaleTemporaryFiles(dir / "missing");  // nothing to do, no failure
}

}  // namespace
}  // namespace vosk
