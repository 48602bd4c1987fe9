// The program end to end: started headless on a game folder the tests build, driven by an
// automation script, judged by its exit code, its messages, its files and its picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "core/NameSet.h"
#include "core/Variable.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "shell/Application.h"
#include "shell/Parameters.h"
#include "support/TempDir.h"
#include "tests/e2e/ProgramRun.h"
#include "tools/paz/PazWriter.h"

namespace vosk {
namespace {

using test::DifferingInMessageArea;

using test::GameFolder;
using test::LoadDemoPicture;
using test::ProgramRun;
using test::RunProgram;
using test::RunResult;
using test::SameColour;

// Where the title's "Exit" button lies.
constexpr const char* kClickExit = "click 900 255\n";
constexpr const char* kExitQuestion = "Are you sure you want to exit?";

// The script of the first of two copies: at the main menu it leaves the file `ready`, then
// stays until the file `go` appears, and exits.
std::string FirstCopyHeldUntil(const std::string& ready, const std::string& go) {
    return "timeout 50\nwaitscene SceneMainMenu\ntouch " + ready + "\nwaitfile " + go + "\n" +
           kClickExit;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::set<std::string> KeysOf(const std::string& fileText) {
    std::set<std::string> keys;
    std::istringstream lines(fileText);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) keys.insert(line.substr(0, tab));
    }
    return keys;
}

// Every key the settings object writes, from a settings file it saved itself.
std::set<std::string> EveryParameterKey() {
    test::TempDir folder;
    { Parameters parameters(folder.path() + "/", DesktopMetrics{}); }
    const std::vector<u8> bytes = folder.Read("sysparams.txt");
    return KeysOf(std::string(bytes.begin(), bytes.end()));
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(game.Path().empty());
        game.WriteArchives();
    }
    GameFolder game;
};

TEST_F(ProgramTest, TitleShowsAfterItsFadeAndExitEndsTheProgram) {
    const std::string shot = game / "title.png";
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\nshot " + shot + "\n" + kClickExit);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, kExitQuestion), 0u) << run.errors;

    ImageSurface picture;
    ASSERT_TRUE(LoadPng(&picture, shot));
    ASSERT_EQ(picture.GetWidth(), 1024);
    ASSERT_EQ(picture.GetHeight(), 640);
    const std::vector<u32> expected = GameFolder::TitlePixels();
    size_t differing = 0;
    std::string first;
    for (int y = 0; y < 640; ++y) {
        const u32* row = reinterpret_cast<const u32*>(picture.PixelAddress(0, y));
        for (int x = 0; x < 1024; ++x) {
            const u32 want = expected[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF;
            if (SameColour(row[x], want)) continue;
            if (differing++ == 0) {
                std::ostringstream where;
                where << "(" << x << ", " << y << "): " << std::hex << (row[x] & 0xFFFFFF)
                      << " instead of " << want;
                first = where.str();
            }
        }
    }
    EXPECT_EQ(differing, 0u) << "first at " << first;

    // The settings were saved on the way out, every key of them.
    const std::string settings = game.ReadText("save/sysparams.txt");
    EXPECT_EQ(KeysOf(settings), EveryParameterKey());
    EXPECT_NE(settings.find("windowMode\t0"), std::string::npos);
}

// The demo game: after the title's fade the composed picture is the demo's title picture.
TEST(DemoGameTest, TitlePictureAfterTheFadeAndExit) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ImageSurface title;
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveSys, "topmenu0.png", &title));

    const std::string shot = game / "title.png";
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\nshot " + shot + "\n" + kClickExit);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ImageSurface picture;
    ASSERT_TRUE(LoadPng(&picture, shot));
    ASSERT_EQ(picture.GetWidth(), title.GetWidth());
    ASSERT_EQ(picture.GetHeight(), title.GetHeight());
    size_t differing = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const u32* got = reinterpret_cast<const u32*>(picture.PixelAddress(0, y));
        const u32* want = reinterpret_cast<const u32*>(title.PixelAddress(0, y));
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (!SameColour(got[x], want[x])) ++differing;
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(game.Exists("save/sysparams.txt"));
}

TEST_F(ProgramTest, MissingArchiveIsReportedAndEndsWithAFailure) {
    game.Remove("voice.paz");
    const RunResult run = RunProgram(game, "timeout 50\n");
    EXPECT_EQ(run.exitCode, kExitGameNotInstalled);
    EXPECT_NE(run.errors.find("Some file does not installed properly."), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("\"voice.paz\""), std::string::npos) << run.errors;
}

// Made on a file system that ignores case, a game may name its archives in any case.
TEST_F(ProgramTest, ArchivesAndTheKeyFileAreFoundRegardlessOfCase) {
    std::filesystem::rename(game / "voice.paz", game / "VOICE.paz");
    std::filesystem::rename(game / "sys.paz", game / "Sys.PAZ");
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("does not installed"), std::string::npos) << run.errors;
}

TEST_F(ProgramTest, SaveFolderThatCannotBeMadeIsReportedAndEndsWithZero) {
    // The documents folder holds a file where the save folder's parent would go.
    std::filesystem::create_directories(game / "home/Documents");
    std::ofstream(game / "home/Documents/orvane") << "in the way";
    const RunResult run = RunProgram(game, "timeout 50\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.errors.find("save directory creation failed. program will exit."),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(game.Exists("save"));
    // The log says what happens: the program ends, it does not play on with failing saves.
    const std::string log = game.ReadText("log.txt");
    const std::string folder = game / "home/Documents/orvane/vosk (English edition)/";
    const std::string line =
        "the save folder \"" + folder + "\" cannot be made or written: the program ends";
    EXPECT_EQ(Count(log, line), 1u) << log;
    // And so it does: it tries no write of its files there on the way out.
    for (const char* file : {"system.dat", "sysparams.txt", "cgv.dat"}) {
        EXPECT_EQ(Count(log, file), 0u) << file << "\n" << log;
        EXPECT_EQ(Count(run.errors, file), 0u) << file << "\n" << run.errors;
    }
}

// "log.txt" lies beside the program whatever folder it was started from, and the first line of
// a run replaces the file the last run left. A save folder that cannot be made gives a line
// before the program has moved to its own folder.
TEST_F(ProgramTest, TheLogLiesBesideTheProgramAndEachRunStartsItAfresh) {
    std::filesystem::create_directories(game / "home/Documents");
    std::ofstream(game / "home/Documents/orvane") << "in the way";
    std::filesystem::create_directories(game / "elsewhere");
    std::ofstream(game / "log.txt") << "a line of an earlier run\n";
    test::RunOptions options;
    options.workingFolder = game / "elsewhere";
    const std::string line = "cannot be made or written: the program ends";
    for (const char* tag : {"first", "second"}) {
        const RunResult run = RunProgram(game, "timeout 50\n", tag, options);
        EXPECT_EQ(run.exitCode, 0) << tag << "\n" << run.errors;
        EXPECT_EQ(Count(run.errors, line), 1u) << tag << "\n" << run.errors;
        const std::string log = game.ReadText("log.txt");
        EXPECT_EQ(Count(log, line), 1u) << tag << "\n" << log;
        EXPECT_EQ(log.find("earlier run"), std::string::npos) << tag << "\n" << log;
        EXPECT_FALSE(game.Exists("elsewhere/log.txt")) << tag;
    }
}

TEST_F(ProgramTest, SaveFolderInTheDocumentsFolderIsMadeAndUsed) {
    std::filesystem::create_directories(game / "home/Documents");
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(game.Exists("home/Documents/orvane/vosk (English edition)/sysparams.txt"));
    EXPECT_TRUE(game.Exists("home/Documents/orvane/vosk (English edition)/system.dat"));
    EXPECT_FALSE(game.Exists("home/Documents/orvane/vosk (English edition)/test.tst"));
}

TEST_F(ProgramTest, AltF4AsksAndNoKeepsTheProgramRunning) {
    const std::string stillRunning = game / "still-running";
    const RunResult run = RunProgram(game,
                                     "timeout 50\nwaitscene SceneMainMenu\n"
                                     "key alt+f4\n"  // nobody answers: No
                                     "wait 20\n"
                                     "touch " +
                                         stillRunning +
                                         "\n"
                                         "answer yes\n"
                                         "key alt+f4\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, kExitQuestion), 2u) << run.errors;
    EXPECT_TRUE(game.Exists("still-running"));
    EXPECT_TRUE(game.Exists("save/sysparams.txt"));
}

TEST_F(ProgramTest, CloseButtonAndPopupMenuExitAskFirst) {
    RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\nanswer yes\nclose\n", "close");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, kExitQuestion), 1u) << run.errors;

    // "Exit Program" of the right-click menu.
    run = RunProgram(game,
                     "timeout 50\nwaitscene SceneMainMenu\nmenu 0x801e\nanswer yes\n"
                     "rclick 300 300\n",
                     "menu");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, kExitQuestion), 1u) << run.errors;
}

// "About" says in a player's words how the picture reaches the screen as the program finds it
// running: what draws it in the mode it was started in (only where it changes, either way), and
// SDL on its video driver with the renderer it made.
TEST_F(ProgramTest, AboutNamesThePresentationThatRuns) {
    struct Case {
        const char* argument;
        const char* drawing;
    };
    for (const Case& c : {Case{"", " (no graphics card is needed)"},
                          Case{"-dd", " straight into the window (-dd)"}}) {
        SCOPED_TRACE(c.argument);
        const RunResult run = RunProgram(game,
                                         "timeout 50\nwaitscene SceneMainMenu\nmenu 0x801c\n"
                                         "answer ok\nrclick 300 300\nwait 5\n" +
                                             std::string(kClickExit),
                                         "about", c.argument);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string expected =
            std::string("Your computer's processor draws the picture") + c.drawing +
            ", and only the parts that change are drawn again. Window system: dummy.";
        EXPECT_EQ(Count(run.errors, expected), 1u) << run.errors;
        EXPECT_EQ(run.errors.find("Direct"), std::string::npos) << run.errors;
    }
}

TEST_F(ProgramTest, TerminationSignalEndsInOrderWithoutAsking) {
    const RunResult run = RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\nsignal\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, kExitQuestion), 0u) << run.errors;
    EXPECT_TRUE(game.Exists("save/sysparams.txt"));
}

TEST_F(ProgramTest, SecondCopyBringsTheFirstForwardAndEnds) {
    const std::string ready = game / "first-ready";
    const std::string go = game / "first-go";
    ProgramRun first(game, FirstCopyHeldUntil(ready, go), "first");
    ASSERT_TRUE(first.WaitForFile(ready));
    const RunResult second = RunProgram(game, "timeout 50\n" + std::string(kClickExit), "second");
    EXPECT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.errors.find("already running"), std::string::npos) << second.errors;
    std::ofstream(go).flush();
    const RunResult result = first.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("second copy"), std::string::npos) << result.errors;
}

// "system.dat" enciphered with the key the key file gives; a bad line of the key file is
// reported once and does not throw the good lines away.
TEST_F(ProgramTest, SystemVariablesUseTheKeyFromTheKeyFile) {
    const std::string key = "a key of our own";
    std::ofstream(game / kArchiveKeyFileName) << "soundKey\tbad\nvariableFileKey\t" << key << "\n";
    std::filesystem::create_directories(game / "save");
    const auto keyedStore = [&](Variable& store) {
        store.SetKeptInFile(true);
        store.SetEnciphered(true);
        store.SetCipherKey(key);
        store.SetFilePath(game / "save", "system.dat");
    };
    {
        Variable before;
        keyedStore(before);
        before.Set("kept", "from the last run");
        ASSERT_EQ(before.SaveFile(), 1);
    }
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, kArchiveKeyFileName), 1u) << run.errors;
    EXPECT_NE(run.errors.find("line 1 (soundKey)"), std::string::npos) << run.errors;

    Variable after;
    keyedStore(after);
    ASSERT_GT(after.LoadFile(), 0);
    std::string value;
    EXPECT_EQ(after.Get("kept", value), 0);
    EXPECT_EQ(value, "from the last run");
    EXPECT_TRUE(after.Exists("EYE_SEQ_DEFAULT"));  // written back by the program
}

TEST_F(ProgramTest, TemporaryFilesLeftByAKilledWriteGoAtTheNextStart) {
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / "save/system.dat.tmpAbC123") << "half written";
    std::ofstream(game / "save/notes.txt") << "the player's own";
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(game.Exists("save/system.dat.tmpAbC123"));
    EXPECT_TRUE(game.Exists("save/notes.txt"));
}

// Damaged settings and system variables start afresh without a box, but say so on standard
// error and in "log.txt" beside the program.
TEST_F(ProgramTest, DamagedSettingsAndSystemVariablesAreReportedAsReset) {
    struct Damage {
        const char* file;
        std::string bytes;
        const char* line;
    };
    const Damage cases[] = {
        {"sysparams.txt", std::string("\x01\x02 not a setting\n\xff\xfe"), "settings: \""},
        {"system.dat", "PK\x03\x04 a zip file, not a store", "system variables: \""},
    };
    std::filesystem::create_directories(game / "save");
    for (const Damage& d : cases) std::ofstream(game / (std::string("save/") + d.file)) << d.bytes;
    const RunResult run =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string log = game.ReadText("log.txt");
    for (const Damage& d : cases) {
        const std::string line = std::string("/save/") + d.file + "\" is damaged";
        EXPECT_EQ(Count(run.errors, line), 1u) << d.file << "\n" << run.errors;
        EXPECT_EQ(Count(log, line), 1u) << d.file << "\n" << log;
        EXPECT_NE(log.find(d.line), std::string::npos) << d.file << "\n" << log;
    }
    // Both are written whole again at the exit.
    Variable after;
    after.SetKeptInFile(true);
    after.SetEnciphered(true);
    after.SetCipherKey(ArchiveKeys::Defaults().variableFileKey);
    after.SetFilePath(game / "save", "system.dat");
    EXPECT_GT(after.LoadFile(), 0);
    EXPECT_NE(game.ReadText("save/sysparams.txt").find("messageSpeedTBR"), std::string::npos);
}

// The bytes of a store file holding these variables, as the program writes it.
std::string SystemFileBytes(const std::vector<std::pair<std::string, std::string>>& variables) {
    test::TempDir folder;
    Variable store;
    store.SetEnciphered(true);
    store.SetCipherKey(ArchiveKeys::Defaults().variableFileKey);
    store.SetFilePath(folder.path(), "system.dat");
    for (const auto& [name, value] : variables) store.Set(name, value, false);
    EXPECT_EQ(store.SaveFile(), static_cast<int>(variables.size()));
    const std::vector<u8> bytes = folder.Read("system.dat");
    return std::string(bytes.begin(), bytes.end());
}

// The store of "system.dat" in the folder, as the program reads it.
void LoadSystemFile(const std::string& folder, Variable& store) {
    store.SetEnciphered(true);
    store.SetCipherKey(ArchiveKeys::Defaults().variableFileKey);
    store.SetFilePath(folder, "system.dat");
    (void)store.LoadFile();
}

// A store file holding alpha 1 and zeta 5, whose damage leaves one of the two readable.
std::string TwoVariables() {
    return SystemFileBytes({{"alpha", "1"}, {"zeta", "5"}});
}

// The bytes of a seen-pictures file of three names.
std::string SeenFileBytes() {
    test::TempDir folder;
    NameSet seen(folder / "cgv.dat");
    for (const char* name : {"bay.png", "cliff.png", "quay.png"}) seen.Add(name);
    EXPECT_TRUE(seen.Save());
    const std::vector<u8> bytes = folder.Read("cgv.dat");
    return std::string(bytes.begin(), bytes.end());
}

struct DamagedFileCase {
    const char* label;
    const char* file;  // in the save folder
    std::string bytes;
    // The log line after the file's path: the cause and what the run keeps.
    std::string told;
    // What a later run still finds in the file: variables of "system.dat", names of "cgv.dat".
    std::vector<std::string> readable;
    // A copy of other bytes kept by an earlier run holds the first name: this one takes the next.
    bool earlierCopy = false;
    // The first run is killed at the title (before it writes anything), or with this set, at the
    // exit's rename that puts the file written anew in place.
    bool killedInTheExitsCommit = false;
};

void PrintTo(const DamagedFileCase& c, std::ostream* out) {
    *out << c.label;
}

std::string WithByteFlipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

std::string WithFirstByte(std::string bytes, char first) {
    bytes[0] = first;
    return bytes;
}

// The zlib header's flag for a preset dictionary set, its check bits made right again.
std::string WithPresetDictionaryFlag(std::string bytes) {
    const auto method = static_cast<u8>(bytes[4]);
    auto flags = static_cast<u8>((static_cast<u8>(bytes[5]) | 0x20) & 0xE0);
    flags = static_cast<u8>(flags + (31 - (method * 256 + flags) % 31) % 31);
    bytes[5] = static_cast<char>(flags);
    return bytes;
}

std::string WithLastBytesCut(const std::string& bytes, size_t cut) {
    return bytes.substr(0, bytes.size() - cut);
}

class DamagedFileKeptTest : public ProgramTest,
                            public ::testing::WithParamInterface<DamagedFileCase> {
  protected:
    // To the title, then killed: nothing written.
    RunResult RunKilledAtTheTitle() {
        const std::string title = game / "at-the-title";
        ProgramRun run(game,
                       "timeout 50\nwaitscene SceneMainMenu\ntouch " + title + "\nwaitfile " +
                           (game / "never") + "\n",
                       "killed");
        EXPECT_TRUE(run.WaitForFile(title));
        kill(run.Pid(), SIGKILL);
        return run.Wait();
    }
    // To the title and out through its exit, killed there when the file is put in place.
    RunResult RunKilledInTheExitsCommit(const std::string& file) {
        test::RunOptions options;
        options.killAtRenameTo = file;
        return RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit),
                          "killed", options);
    }
};

// A system variable file or a seen-pictures file that does not read whole keeps a copy of itself
// beside it and stays where the program reads it until a whole new file replaces it: a first run
// killed before that (at the title, or in the exit's commit) leaves it for the next run, which
// reads the same variables and names again, tells the same line and keeps no second copy. The
// log names the file, the cause, what the run keeps and where the copy lies; a name an earlier
// run took is never written over.
TEST_P(DamagedFileKeptTest, WhatReadsOutlivesARunKilledBeforeItsFirstWrite) {
    const DamagedFileCase& c = GetParam();
    const std::string name = std::string("save/") + c.file;
    const std::string copyName = name + (c.earlierCopy ? ".damaged-2" : ".damaged");
    const std::string nextName = name + (c.earlierCopy ? ".damaged-3" : ".damaged-2");
    const std::string earlier = "kept by an earlier run";
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / name, std::ios::binary) << c.bytes;
    if (c.earlierCopy) std::ofstream(game / (name + ".damaged")) << earlier;
    const std::string line = "\"" + (game / name) + "\" is damaged (" + c.told +
                             "; the damaged file is kept as \"" + (game / copyName) + "\"\n";

    const RunResult killed =
        c.killedInTheExitsCommit ? RunKilledInTheExitsCommit(c.file) : RunKilledAtTheTitle();
    EXPECT_EQ(killed.exitCode, -1) << "killed\n" << killed.errors;
    EXPECT_EQ(Count(killed.errors, line), 1u) << line << killed.errors;
    EXPECT_EQ(game.ReadText(name), c.bytes) << "the file stays where it is read";
    EXPECT_EQ(game.ReadText(copyName), c.bytes);

    const RunResult again =
        RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(Count(game.ReadText("log.txt"), line), 1u) << line << game.ReadText("log.txt");
    EXPECT_EQ(Count(again.errors, line), 1u) << again.errors;
    EXPECT_EQ(game.ReadText(copyName), c.bytes);
    EXPECT_FALSE(game.Exists(nextName)) << "no second copy of the same bytes";
    if (c.earlierCopy) {
        EXPECT_EQ(game.ReadText(name + ".damaged"), earlier);
    }

    if (std::string(c.file) == "system.dat") {
        Variable after;
        LoadSystemFile(game / "save", after);
        for (const std::string& variable : c.readable)
            EXPECT_TRUE(after.Exists(variable)) << variable;
        EXPECT_TRUE(after.Exists("EYE_SEQ_DEFAULT")) << "written whole at the second exit";
    } else {
        NameSet after;
        after.SetFileName(game / name);
        after.SetSaveOnExit(false);
        EXPECT_EQ(after.Load(), !c.readable.empty()) << "written whole at the second exit";
        for (const std::string& picture : c.readable)
            EXPECT_TRUE(after.Contains(picture)) << picture;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileKeptTest,
    ::testing::Values(
        DamagedFileCase{"SystemHeaderWord", "system.dat", WithFirstByte(TwoVariables(), 1),
                        "its header word is 1, not 0): they start empty", {}},
        DamagedFileCase{"SystemCutShort", "system.dat", WithLastBytesCut(TwoVariables(), 2),
                        "its last line is cut short: 5 bytes without a line feed): the 1 "
                        "variable that read whole is kept",
                        {"alpha"}},
        DamagedFileCase{"SystemCutShortKilledInTheCommit", "system.dat",
                        WithLastBytesCut(TwoVariables(), 2),
                        "its last line is cut short: 5 bytes without a line feed): the 1 "
                        "variable that read whole is kept",
                        {"alpha"},
                        false,
                        true},
        // The TAB after "alpha" (the header word, then the name's 5 bytes) turned into a
        // backspace: the line the store wrote has no TAB.
        DamagedFileCase{"SystemTab", "system.dat", WithByteFlipped(TwoVariables(), 9),
                        "line 1 has no TAB between a name and a value): the 1 variable that read "
                        "whole is kept",
                        {"zeta"}},
        DamagedFileCase{"SeenHeaderWord", "cgv.dat", WithFirstByte(SeenFileBytes(), 1),
                        "its header word is 1, not 0): no name could be read", {}, true},
        DamagedFileCase{"SeenDictionary", "cgv.dat", WithPresetDictionaryFlag(SeenFileBytes()),
                        "its compressed data asks for a preset dictionary, which these files "
                        "never use): no name could be read",
                        {}},
        DamagedFileCase{"SeenCutShort", "cgv.dat", WithLastBytesCut(SeenFileBytes(), 4),
                        "its compressed data is cut short): the 3 names read before the damage "
                        "are kept",
                        {"bay.png", "cliff.png", "quay.png"}},
        DamagedFileCase{"SeenChecksum", "cgv.dat",
                        WithByteFlipped(SeenFileBytes(), SeenFileBytes().size() - 1),
                        "its compressed data is damaged (incorrect data check)): the 3 names "
                        "read are kept, though they may be damaged too",
                        {"bay.png", "cliff.png", "quay.png"}},
        DamagedFileCase{"SeenChecksumKilledInTheCommit", "cgv.dat",
                        WithByteFlipped(SeenFileBytes(), SeenFileBytes().size() - 1),
                        "its compressed data is damaged (incorrect data check)): the 3 names "
                        "read are kept, though they may be damaged too",
                        {"bay.png", "cliff.png", "quay.png"},
                        false,
                        true}),
    [](const auto& info) { return std::string(info.param.label); });

// On a full disk the save folder's own test fails and the program ends with its box: a damaged
// "system.dat" is neither moved nor copied, and once there is room again the next start reads
// what it read before.
TEST_F(ProgramTest, AFullDiskLeavesADamagedFileWhereItIs) {
    const std::string bytes = WithLastBytesCut(TwoVariables(), 2);
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / "save/system.dat", std::ios::binary) << bytes;
    const std::string title = game / "at-the-title";
    const std::string script =
        "timeout 50\nwaitscene SceneMainMenu\ntouch " + title + "\n" + kClickExit;
    test::RunOptions full;
    full.fileSizeLimit = 3;  // the save folder's 4-byte test does not fit, as on a full disk
    const RunResult run = RunProgram(game, script, "full", full);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(game.Exists("at-the-title")) << "the program ends at the save folder's box";
    EXPECT_EQ(game.ReadText("save/system.dat"), bytes);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(game / "save"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"system.dat", std::string(kInstanceName) + ".lock"}))
        << "nothing but the lock file is left beside it";

    const RunResult again = RunProgram(game, script, "room");
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    Variable after;
    LoadSystemFile(game / "save", after);
    EXPECT_TRUE(after.Exists("alpha")) << "what was readable is read again";
}

// The two store files of the save folder, each damaged so that part of it reads.
struct DamagedStoreFile {
    const char* file;
    std::string bytes;
    const char* what;  // the store, as the log names it
};

std::vector<DamagedStoreFile> DamagedStoreFiles() {
    return {{"system.dat", WithLastBytesCut(TwoVariables(), 2), "system variables"},
            {"cgv.dat", WithLastBytesCut(SeenFileBytes(), 4), "seen pictures"}};
}

// The damaged file in the folder's save folder, and what `beside` puts there; the program
// then runs to its title and out through its exit.
RunResult RunWithTheDamagedFile(GameFolder& folder, const DamagedStoreFile& damaged,
                                const std::function<void()>& beside) {
    folder.WriteArchives();
    std::filesystem::create_directories(folder / "save");
    std::ofstream(folder / (std::string("save/") + damaged.file), std::ios::binary)
        << damaged.bytes;
    beside();
    return RunProgram(folder, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit));
}

// When every name a copy could take holds another file, the damaged file stays as it is, as the
// line says: this run does not write it.
TEST_F(ProgramTest, ADamagedFileWithoutRoomForACopyIsNotWrittenOver) {
    for (const DamagedStoreFile& c : DamagedStoreFiles()) {
        SCOPED_TRACE(c.file);
        GameFolder folder;
        const std::string name = std::string("save/") + c.file;
        const RunResult run = RunWithTheDamagedFile(folder, c, [&] {
            for (int number = 1; number <= 1000; ++number) {
                std::ofstream(folder / (name + ".damaged" +
                                        (number == 1 ? "" : "-" + std::to_string(number))))
                    << "older";
            }
        });
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string line = std::string(c.what) + ": \"" + (folder / name) +
                                 "\" is damaged (";
        const std::string rest = "; no copy of it can be kept (File exists), so the file stays "
                                 "as it is and this run does not write it\n";
        const size_t at = run.errors.find(line);
        ASSERT_NE(at, std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(rest, at), std::string::npos) << run.errors;
        EXPECT_EQ(folder.ReadText(name), c.bytes) << "the exit did not write over it";
    }
}

// A symbolic link named as the first copy and pointing at the damaged file is no copy: it would
// follow the file the exit puts in its place. The copy takes the next name, keeps the damaged
// bytes after the exit wrote the file anew, and the link is left as it was.
TEST_F(ProgramTest, ALinkToTheDamagedFileIsNotItsCopy) {
    for (const DamagedStoreFile& c : DamagedStoreFiles()) {
        SCOPED_TRACE(c.file);
        GameFolder folder;
        const std::string name = std::string("save/") + c.file;
        const RunResult run = RunWithTheDamagedFile(folder, c, [&] {
            std::filesystem::create_symlink(c.file, folder / (name + ".damaged"));
        });
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string kept =
            "; the damaged file is kept as \"" + (folder / (name + ".damaged-2")) + "\"\n";
        EXPECT_EQ(Count(run.errors, kept), 1u) << run.errors;
        EXPECT_EQ(folder.ReadText(name + ".damaged-2"), c.bytes);
        EXPECT_NE(folder.ReadText(name), c.bytes) << "the exit wrote the file anew";
        EXPECT_TRUE(std::filesystem::is_symlink(folder / (name + ".damaged")));
        EXPECT_EQ(std::filesystem::read_symlink(folder / (name + ".damaged")), c.file);
    }
}

struct UnreadableFileCase {
    const char* label;
    const char* file;  // in the save folder
    // A folder of that name; a file without read and write permission; or a whole file the
    // player's own ("healthy"), owned by another user and readable by that user alone.
    enum class Kind { kFolder, kNoPermission, kOtherUsers } kind;
    // The line at start after the file's path, and the words after the path in the line of the
    // exit's write when it makes one (its cause follows them); empty: the exit does not write
    // the file.
    std::string told;
    std::string exitLine;
};

void PrintTo(const UnreadableFileCase& c, std::ostream* out) {
    *out << c.label;
}

// What a healthy file of the save folder holds.
std::string HealthyBytes(const std::string& file) {
    if (file == "system.dat") return TwoVariables();
    if (file == "cgv.dat") return SeenFileBytes();
    return "messageSpeedTBR\t3\r\n";
}

class UnreadableFileTest : public ProgramTest,
                           public ::testing::WithParamInterface<UnreadableFileCase> {};

// A file of the save folder that is there but cannot be read is told at start with its cause. A
// store the start could not read ("system.dat", "cgv.dat") is not written at the exit, which
// would put this run's alone in place of what the player had; a write that fails on the settings
// file at the exit gives its cause. The file is left as it was.
TEST_P(UnreadableFileTest, TheLogGivesTheCauseAndTheFileStaysAsItWas) {
    using Kind = UnreadableFileCase::Kind;
    const UnreadableFileCase& c = GetParam();
    const std::string path = game / (std::string("save/") + c.file);
    const std::string bytes =
        c.kind == Kind::kOtherUsers ? HealthyBytes(c.file) : std::string("what the player had");
    constexpr uid_t kOtherUser = 65534;
    std::filesystem::create_directories(game / "save");
    if (c.kind == Kind::kFolder) {
        std::filesystem::create_directories(path);
    } else {
        std::ofstream(path, std::ios::binary) << bytes;
        if (c.kind == Kind::kOtherUsers) {
            if (chown(path.c_str(), kOtherUser, kOtherUser) != 0) {
                GTEST_SKIP() << "the file cannot be given to another user here";
            }
            ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        } else {
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
        }
    }
    test::RunOptions options;
    options.filePermissionsBind = true;
    const RunResult run = RunProgram(
        game, "timeout 50\nwaitscene SceneMainMenu\n" + std::string(kClickExit), "run", options);
    if (run.exitCode == test::kNoPermissionDrop) GTEST_SKIP() << "permissions cannot bind here";
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string cause = c.kind == Kind::kFolder ? "Is a directory" : "Permission denied";
    const std::string told = "\"" + path + "\" cannot be read (" + cause + ")" + c.told;
    EXPECT_EQ(Count(run.errors, told), 1u) << told << "\n" << run.errors;
    EXPECT_EQ(Count(game.ReadText("log.txt"), told), 1u) << game.ReadText("log.txt");
    if (!c.exitLine.empty()) {
        const size_t at = run.errors.find(path + c.exitLine);
        ASSERT_NE(at, std::string::npos) << run.errors;
        const std::string line = run.errors.substr(at, run.errors.find('\n', at) - at);
        EXPECT_NE(line.find(": " + cause + ")"), std::string::npos) << line;
    } else {
        EXPECT_EQ(Count(run.errors, "written"), 0u) << "no write at the exit\n" << run.errors;
    }
    EXPECT_EQ(Count(run.errors, "is damaged"), 0u) << run.errors;
    if (c.kind == Kind::kFolder) {
        EXPECT_TRUE(std::filesystem::is_directory(path));
        return;
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    if (c.kind == Kind::kOtherUsers) {
        EXPECT_EQ(after.st_uid, kOtherUser) << "the file was replaced";
    }
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(game.ReadText(std::string("save/") + c.file), bytes);
}

// Neither store file is written at the exit, so their lines say so.
const std::string kNotWritten = "; the file stays as it is and this run does not write it";

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(
        UnreadableFileCase{"SystemWithoutPermission", "system.dat",
                           UnreadableFileCase::Kind::kNoPermission,
                           ": they start empty" + kNotWritten, ""},
        UnreadableFileCase{"SystemFolder", "system.dat", UnreadableFileCase::Kind::kFolder,
                           ": they start empty" + kNotWritten, ""},
        UnreadableFileCase{"SystemOfAnotherUser", "system.dat",
                           UnreadableFileCase::Kind::kOtherUsers,
                           ": they start empty" + kNotWritten, ""},
        UnreadableFileCase{"SeenWithoutPermission", "cgv.dat",
                           UnreadableFileCase::Kind::kNoPermission,
                           ": the gallery starts empty" + kNotWritten, ""},
        UnreadableFileCase{"SeenFolder", "cgv.dat", UnreadableFileCase::Kind::kFolder,
                           ": the gallery starts empty" + kNotWritten, ""},
        UnreadableFileCase{"SeenOfAnotherUser", "cgv.dat", UnreadableFileCase::Kind::kOtherUsers,
                           ": the gallery starts empty" + kNotWritten, ""},
        UnreadableFileCase{"SettingsWithoutPermission", "sysparams.txt",
                           UnreadableFileCase::Kind::kNoPermission,
                           "; every setting is back at its default", " ("},
        UnreadableFileCase{"SettingsFolder", "sysparams.txt", UnreadableFileCase::Kind::kFolder,
                           "; every setting is back at its default", " ("}),
    [](const auto& info) { return std::string(info.param.label); });

// Two copies whose runtime folders differ (two sessions) but which share the save folder: the
// second ends with the "already running" message and leaves the first copy's files alone.
TEST_F(ProgramTest, ASecondCopyOnTheSameSaveFolderEndsEvenFromAnotherRuntimeFolder) {
    const std::string ready = game / "first-ready";
    const std::string go = game / "first-go";
    ProgramRun first(game, FirstCopyHeldUntil(ready, go), "first");
    ASSERT_TRUE(first.WaitForFile(ready));
    const std::string otherRuntime = game / "other-runtime";
    std::filesystem::create_directories(otherRuntime);
    test::RunOptions options;
    options.runtimeFolder = otherRuntime;
    const RunResult second =
        RunProgram(game, "timeout 50\n" + std::string(kClickExit), "second", options);
    EXPECT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_NE(second.errors.find("An instance of vosk* is already running."), std::string::npos)
        << second.errors;
    std::ofstream(go).flush();
    const RunResult result = first.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
}

TEST_F(ProgramTest, AutomationLimitEndsTheRunInOrder) {
    const RunResult run = RunProgram(game, "limit 50\n");
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    EXPECT_TRUE(game.Exists("save/sysparams.txt"));
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Where a stand picture stood at `x` is opaque and no foreground covers it above the message
// window, the shot shows the stand (within the rounding of two blends).
constexpr int kAboveMessageWindow = 420;

size_t StandPixelsMissing(const ImageSurface& shot, const ImageSurface& stand,
                          const ImageSurface& foreground, int x) {
    const int left = x - stand.GetWidth() / 2;
    const int top = 640 - stand.GetHeight();
    size_t missing = 0;
    for (int y = std::max(top, 0); y < kAboveMessageWindow; ++y) {
        for (int sx = 0; sx < stand.GetWidth(); ++sx) {
            const int at = left + sx;
            if (at < 0 || at >= 1024) continue;
            const u32 want = stand.GetPixel(sx, y - top);
            if (want >> 24 != 0xFF || foreground.GetPixel(at, y) >> 24 != 0) continue;
            const u32 got = shot.GetPixel(at, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((got >> shift) & 0xFF) -
                              static_cast<int>((want >> shift) & 0xFF);
                if (d > 3 || d < -3) {
                    if (missing++ == 0)
                        ADD_FAILURE() << "first at (" << at << ", " << y << "): " << std::hex << got
                                      << " for " << want;
                    break;
                }
            }
        }
    }
    return missing;
}

// The test's archives hold no script: New game says so once, naming the archive looked in, and
// the title comes back.
TEST_F(ProgramTest, NewGameWithoutAStartScriptReturnsToTheTitle) {
    const std::string back = game / "back-at-title";
    const RunResult run = RunProgram(game,
                                     "timeout 50\nwaitscene SceneMainMenu\nanswer ok\n"
                                     "click 900 114\nwait 30\nwaitscene SceneMainMenu\n"
                                     "touch " +
                                         back + "\n" + std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, "Script \"test.sc\" cannot be opened in \"scr.paz\": not listed."), 1u)
        << run.errors;
    EXPECT_TRUE(game.Exists("back-at-title"));
}

// An author's mistakes name the script file, the line and the keyword, on standard error and
// in "log.txt" beside the program; a misspelt keyword's line is left out with a log line.
TEST_F(ProgramTest, ScriptErrorsNameFileAndLineOnStandardErrorAndInTheLog) {
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    paz::PazWriter scripts(paz::LayoutForKind(kArchiveScr, 0, keys));
    paz::EntryOptions options;
    options.dataKey = paz::DataKeyForEntry(kArchiveScr, "test.sc", keys);
    const std::string text =
        ".message 1 * * One.\n.if 1 2\n.mesage 2 * * Two.\n.goto nowhere\n.set x = 1 +\n"
        ".chain\n.pragma\n#include missing.sc\n#include test.sc\n.end\n";
    scripts.Add("test.sc", std::vector<u8>(text.begin(), text.end()), options);
    ASSERT_TRUE(scripts.Write(game / "scr"));
    const RunResult run =
        RunProgram(game,
                   "timeout 50\nwaitscene SceneMainMenu\nclick 900 114\nwaitscene SceneGame\n"
                   "wait 30\nclick 500 300\nwait 10\nclick 500 300\nwaitscene SceneMainMenu\n" +
                       std::string(kClickExit));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string log = game.ReadText("log.txt");
    for (const std::string line :
         {"Script error: test.sc line 2 (.if): .if takes 4 words (left op right label), not 2",
          "Script: test.sc line 3: \".mesage\" is not a keyword; the line is left out",
          "Script error: test.sc line 4 (.goto): label \"nowhere\" is not in the script",
          "Script error: test.sc line 5 (.set): .set takes 3 or 5 words (name = value, name = a "
          "op b), not 4; the line does nothing",
          "Script error: test.sc line 6 (.chain): .chain needs a script name; the script "
          "ends here",
          "Script error: test.sc line 7 (.pragma): .pragma needs a mode; the line does nothing",
          "Script error: test.sc line 8 (#include): #include missing.sc: the script cannot be "
          "opened in \"scr.paz\": not listed; the line does nothing",
          "Script error: test.sc line 9 (#include): #include test.sc: include loop test.sc -> "
          "test.sc; the line does nothing"}) {
        EXPECT_EQ(Count(run.errors, line), 1u) << line << "\n" << run.errors;
        EXPECT_EQ(Count(log, line), 1u) << line << "\n" << log;
    }
    // Lines that only do nothing, and the bare ".chain" that ends the story, show no box (a box
    // would write its text once more).
    for (const char* place : {"test.sc line 2 (.if)", "test.sc line 5 (.set)",
                              "test.sc line 6 (.chain)", "test.sc line 7 (.pragma)",
                              "test.sc line 8 (#include)", "test.sc line 9 (#include)"})
        EXPECT_EQ(Count(run.errors, place), 1u) << place << "\n" << run.errors;
}

// The clicks of the demo story from New game to the choice menu: each line takes a click that
// finishes its typing and one that goes on; the bell's timed pause comes after the third line.
std::string DemoStoryToTheChoice(const std::string& emptyShot, const std::string& firstShot) {
    std::string script = "timeout 90\nwaitscene SceneMainMenu\n";
    script += "click 900 114\nwaitscene SceneGame\nshot " + emptyShot + "\n";  // before any text
    script += "wait 200\nshot " + firstShot + "\n";
    for (int i = 0; i < 5; ++i) {
        script += "wait 20\nclick 500 300\nwait 20\nclick 500 300\n";
        if (i == 2) script += "wait 150\n";
    }
    return script;
}

// The choice menu: three 40-pixel bars centred above the message window (centres 185, 225, 265).
// After the chosen line comes the ferry's first line, then the last line and the end.
std::string DemoStoryFromTheChoice(int barCentreY, const std::string& ferryShot) {
    std::string script = "wait 60\nclick 512 " + std::to_string(barCentreY) + "\nwait 200\n";
    script += "click 500 300\nwait 20\nclick 500 300\nwait 200\nshot " + ferryShot + "\n";
    // A click that comes while the last line's picture still turns only ends the turn: one pair
    // more than the lines need, which the movie or the title lets pass.
    for (int i = 0; i < 3; ++i) script += "click 500 300\nwait 20\nclick 500 300\nwait 40\n";
    return script + "waitscene SceneMainMenu\n" + std::string(kClickExit);
}

// The demo story: New game, the first line appears, clicks page through the bell's counted
// lines, the second choice reaches its label, the chained script ends and the title comes back.
TEST(DemoGameTest, NewGamePlaysTheStoryAndReturnsToTheTitle) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string empty = game / "empty.png";
    const std::string first = game / "first.png";
    const std::string ferry = game / "ferry.png";
    const RunResult run = RunProgram(
        game, DemoStoryToTheChoice(empty, first) + DemoStoryFromTheChoice(225, ferry), "story");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface before;
    ImageSurface text;
    ImageSurface ferryLine;
    ASSERT_TRUE(LoadPng(&before, empty));
    ASSERT_TRUE(LoadPng(&text, first));
    ASSERT_TRUE(LoadPng(&ferryLine, ferry));
    EXPECT_GT(DifferingInMessageArea(before, text), 500u) << "the first line is drawn";
    EXPECT_GT(DifferingInMessageArea(text, ferryLine), 500u) << "a later line is another";

    // The first stage shows Osk's stand picture at 720 in front of the quay, behind the railing.
    ImageSurface osk;
    ImageSurface railing;
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveSt, "osk.png", &osk));
    ASSERT_TRUE(LoadDemoPicture(game, kArchiveBg, "railing.png", &railing));
    EXPECT_EQ(StandPixelsMissing(text, osk, railing, 720), 0u);
}

// The ferry's first line depends on the variable the market sets: after the market and after the
// lighthouse the same place of the story shows different lines.
TEST(DemoGameTest, FerryLineFollowsTheVariableTheMarketSets) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const std::string market = game / "market.png";
    const std::string lighthouse = game / "lighthouse.png";
    const RunResult first = RunProgram(game,
                                       DemoStoryToTheChoice(game / "e1.png", game / "f1.png") +
                                           DemoStoryFromTheChoice(225, market),
                                       "market");
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    const RunResult second = RunProgram(game,
                                        DemoStoryToTheChoice(game / "e2.png", game / "f2.png") +
                                            DemoStoryFromTheChoice(185, lighthouse),
                                        "lighthouse");
    EXPECT_EQ(second.exitCode, 0) << second.errors;

    ImageSurface withBread;
    ImageSurface without;
    ASSERT_TRUE(LoadPng(&withBread, market));
    ASSERT_TRUE(LoadPng(&without, lighthouse));
    EXPECT_GT(DifferingInMessageArea(withBread, without), 500u)
        << "the bread line and the horn line differ";
}

// Staying on the quay: a quick save (Alt+Q) on a page, two pages on, the load of the quick save
// (Alt+L, chosen in the load panel) shows the saved page again; the wheel then scrolls back
// through the backlog.
TEST(DemoGameTest, QuickSaveLoadShowsTheSavedPageAndTheWheelScrollsTheBacklog) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const auto shot = [&](const char* name) { return "shot " + (game / name) + "\n"; };
    const std::string page = test::kDemoPage;
    std::string script = test::DemoToTheQuay(80, 3);
    script += "wait 200\n" + shot("saved.png") + "key alt+q\n";
    script += "waitfile " + (game / "save/vosk0001.sav") + "\nwait 20\n";
    for (int i = 0; i < 2; ++i) script += page;
    // Alt+L opens the load panel on the newest save's page: slot 1 chosen, Enter loads it.
    script += "wait 200\n" + shot("later.png") + "key alt+l\nwait 100\nclick 300 200\n";
    script += "key return\nwait 300\n" + shot("loaded.png");
    script += "wheel 1\nwait 60\n" + shot("back1.png") + "wheel 1\nwait 60\n" + shot("back2.png");
    script += "answer yes\nkey alt+f4\n";
    const RunResult run = RunProgram(game, script, "saveload");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(game.Exists("save/vosk0001.sav"));
    EXPECT_TRUE(game.Exists("save/vosk0001.png")) << "the thumbnail beside the save";

    ImageSurface saved, later, loaded, back1, back2;
    ASSERT_TRUE(LoadPng(&saved, game / "saved.png"));
    ASSERT_TRUE(LoadPng(&later, game / "later.png"));
    ASSERT_TRUE(LoadPng(&loaded, game / "loaded.png"));
    ASSERT_TRUE(LoadPng(&back1, game / "back1.png"));
    ASSERT_TRUE(LoadPng(&back2, game / "back2.png"));
    EXPECT_GT(DifferingInMessageArea(saved, later), 500u) << "the story went on";
    // The message region only: the stage's eyes blink on their own clock.
    EXPECT_LT(DifferingInMessageArea(saved, loaded), 100u) << "the load shows the saved page again";
    EXPECT_GT(DifferingInMessageArea(loaded, back1), 500u) << "the wheel opens the backlog";
    EXPECT_GT(DifferingInMessageArea(back1, back2), 500u) << "and scrolls back one more line";
}

}  // namespace
}  // namespace vosk
