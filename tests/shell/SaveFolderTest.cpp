/*
 * Checks where saves go and how the save folder is prepared. ChooseSaveFolder is checked as a
 * string rule and the folder helpers against a temporary tree. InitSaveFolder is run end to end
 * with HOME and XDG_CONFIG_HOME pointed into a temporary folder, so the documents folder comes
 * from a user-dirs file the test writes. InitSaveFolder fills the global App().folders, which the
 * fixture saves and restores around each test. The script-flag readers use the global game store,
 * cleared before and after.
 */
#include "shell/SaveFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Variable.h"
#include "shell/AppGlobals.h"
#include "shell/ScriptFlags.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// With a documents folder the save folder lies under it. An empty documents path falls back to
// "save/" in the program folder.
TEST(SaveFolderTest, ChoosesDocumentsOrBesideTheProgram) {
    EXPECT_EQ(ChooseSaveFolder("/opt/vosk/", "/home/u/Documents/"),
              "/home/u/Documents/orvane/vosk (English edition)/");
    EXPECT_EQ(ChooseSaveFolder("/opt/vosk/", ""), "/opt/vosk/save/");
}

TEST(SaveFolderTest, MakesNestedFoldersAndWriteTests) {
    test::TempDir dir;
    const std::string folder = dir / "a/b c/d/";
    EXPECT_TRUE(MakeSureFolderExists(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(MakeSureFolderExists(folder));  // already there
    EXPECT_TRUE(TestSaveFolderWritable(folder));
    // The write check removes its probe file.
    EXPECT_FALSE(fs::exists(folder + "test.tst"));
    EXPECT_FALSE(TestSaveFolderWritable(dir / "missing/"));

    dir.Write("file", "x");
    // A path that runs through a regular file cannot be created.
    EXPECT_FALSE(MakeSureFolderExists(dir / "file/sub/"));
    EXPECT_FALSE(MakeSureFolderExists(""));
}

class SaveFolderEnvTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = {App().folders.programPath, App().folders.programFolder, App().folders.saveFolder};
        fs::create_directories(dir_ / "home");
        env_.Set("HOME", dir_ / "home");
        env_.Set("XDG_CONFIG_HOME", dir_ / "config");
    }
    void TearDown() override {
        App().folders.programPath = saved_[0];
        App().folders.programFolder = saved_[1];
        App().folders.saveFolder = saved_[2];
    }

    test::TempDir dir_;
    test::ScopedEnv env_;
    std::vector<std::string> saved_;
};

TEST_F(SaveFolderEnvTest, DocumentsBasedSaveFolderIsCreated) {
    // $HOME in the file expands to the HOME set in SetUp.
    dir_.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    std::string out;
    ASSERT_TRUE(GetDocumentsSaveFolder(out));
    const std::string expected = dir_.path() + "/home/Docs/orvane/vosk (English edition)/";
    EXPECT_EQ(out, expected);

    ASSERT_TRUE(InitSaveFolder());
    EXPECT_EQ(App().folders.saveFolder, expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_FALSE(fs::exists(expected + "test.tst"));
    EXPECT_EQ(App().folders.programFolder,
              fs::canonical("/proc/self/exe").parent_path().string() + "/");
    EXPECT_EQ(App().folders.programPath, fs::canonical("/proc/self/exe").string());
}

TEST_F(SaveFolderEnvTest, WithoutDocumentsTheFolderIsBesideTheProgram) {
    std::string out = "stale";
    // With no user-dirs file the lookup fails and clears its output.
    EXPECT_FALSE(GetDocumentsSaveFolder(out));
    EXPECT_EQ(out, "");
    const std::string beside = fs::canonical("/proc/self/exe").parent_path().string() + "/save/";
    // Remembered so that the test removes the folder only if the test itself created it.
    const bool existed = fs::exists(beside);
    EXPECT_TRUE(InitSaveFolder());
    EXPECT_EQ(App().folders.saveFolder, beside);
    EXPECT_TRUE(fs::is_directory(beside));
    if (!existed) fs::remove(beside);
}

TEST(ScriptFlagsTest, ReadTheGameStore) {
    GetGameVariables().Clear();
    EXPECT_FALSE(ExitFromEventExists());
    EXPECT_FALSE(ProhibitSaveLoadExists());
    // -1 marks an absent variable, and a non-numeric value reads as 0.
    EXPECT_EQ(GetExitFromEvent(), -1);
    GetGameVariables().Set("exitFromEvent", "abc", false);
    EXPECT_TRUE(ExitFromEventExists());
    EXPECT_EQ(GetExitFromEvent(), 0);
    GetGameVariables().Set("exitFromEvent", "12", false);
    EXPECT_EQ(GetExitFromEvent(), 12);
    GetGameVariables().Set("prohibitSaveLoad", "1", false);
    EXPECT_TRUE(ProhibitSaveLoadExists());
    GetGameVariables().Clear();
}

}  // namespace
}  // namespace vosk
