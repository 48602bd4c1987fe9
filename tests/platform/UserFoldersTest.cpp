/*
 * Tests how the documents folder is found. ParseUserDirsEntry reads one key from the text of a
 * user-dirs.dirs file: it expands a leading $HOME, trims a trailing slash and unescapes quotes.
 * FindDocumentsFolder reads that file from XDG_CONFIG_HOME, or from HOME/.config when that
 * variable is unset, and falls back to an existing HOME/Documents. GetDocumentsFolder adds a
 * trailing slash and reports failure with an empty output. The fixture gives each test a temporary
 * home and config folder through the environment.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

struct EntryCase {
    const char* text;
    const char* expected;
};

TEST(UserFoldersTest, ParsesTheDocumentsEntry) {
    // A bare $HOME counts as switched off like $HOME/, and $HOMEX is not $HOME followed by text.
    // Spaces around the key and the equals sign, and a CRLF ending, are tolerated. When the key
    // appears twice, the last line wins.
    const EntryCase cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/home/u/Docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n", "/home/u/Docs"},
        {"XDG_DOCUMENTS_DIR=\"/data/documents\"\n", "/data/documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\"\"\n", "/home/u/My \"Files\""},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/Spaced\"  \r\n", "/home/u/Spaced"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},  // turned off
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"docs\"\n", ""},  // relative: not allowed
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n", ""},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", ""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n",
         "/home/u/Second"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // /home/u is passed as the home value, so no environment variable is read here.
        EXPECT_EQ(ParseUserDirsEntry(c.text, "XDG_DOCUMENTS_DIR", "/home/u"), c.expected) << c.text;
    }
}

class DocumentsFolderTest : public ::testing::Test {
  protected:
    // Both folders exist before HOME and XDG_CONFIG_HOME point at them; the paths given to Write
    // in these tests are relative to dir_.
    void SetUp() override {
        home_ = dir_ / "home";
        config_ = dir_ / "config";
        std::filesystem::create_directories(home_);
        std::filesystem::create_directories(config_);
        env_.Set("HOME", home_);
        env_.Set("XDG_CONFIG_HOME", config_);
    }

    test::TempDir dir_;
    test::ScopedEnv env_;
    std::string home_;
    std::string config_;
};

TEST_F(DocumentsFolderTest, TakesTheUserDirsEntry) {
    // The entry is taken even though the Dokumente folder is never created.
    dir_.Write("config/user-dirs.dirs",
               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(FindDocumentsFolder(), home_ + "/Dokumente");
}

TEST_F(DocumentsFolderTest, ReadsUserDirsFromDotConfigWhenConfigHomeIsUnset) {
    env_.Unset("XDG_CONFIG_HOME");
    dir_.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(FindDocumentsFolder(), home_ + "/Papers");
}

// With no user-dirs file and no Documents folder the answer is empty. Once HOME/Documents exists
// it is taken, and an entry switched off with $HOME/ falls back to it as well.
TEST_F(DocumentsFolderTest, FallsBackToAnExistingDocumentsFolder) {
    EXPECT_EQ(FindDocumentsFolder(), "");
    std::filesystem::create_directories(home_ + "/Documents");
    EXPECT_EQ(FindDocumentsFolder(), home_ + "/Documents");
    dir_.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(FindDocumentsFolder(), home_ + "/Documents");
}

TEST_F(DocumentsFolderTest, NoHomeNoFolder) {
    // HOME names a folder that was never created, and with XDG_CONFIG_HOME unset there is no
    // config folder to read.
    env_.Set("HOME", dir_ / "missing");
    env_.Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(FindDocumentsFolder(), "");
}

// This test uses its own TempDir and ScopedEnv. The config folder is only created when Write makes
// the file, so the first call finds neither a user-dirs file nor a Documents folder.
TEST(UserFoldersTest, DocumentsFolderEndsInASlash) {
    test::TempDir dir;
    test::ScopedEnv env;
    env.Set("HOME", dir.path());
    env.Set("XDG_CONFIG_HOME", dir / "config");
    // out starts stale so the failed call is seen to clear it.
    std::string out = "stale";
    EXPECT_FALSE(GetDocumentsFolder(out));
    EXPECT_EQ(out, "");
    dir.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    ASSERT_TRUE(GetDocumentsFolder(out));
    EXPECT_EQ(out, dir.path() + "/Docs/");
}

}  // namespace
}  // namespace vosk
