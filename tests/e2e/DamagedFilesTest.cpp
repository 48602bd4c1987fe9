// The program meeting files a player's disk can hold: a setting edited to an absurd value, save
// slots that are empty, random, cut short or hand-made, a quick save whose picture a kill left
// out, an archive with a flipped bit, and a file-size limit a save passes. Nothing freezes or
// crashes, nothing saved is lost, and every failure names its file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "shell/Application.h"
#include "storystate/SavedGameFile.h"
#include "tests/e2e/ProgramRun.h"
#include "tools/paz/PazWriter.h"
#include "ui/SaveLoadMenu.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

namespace fs = std::filesystem;

constexpr const char* kNewGame = "click 900 114\n";
constexpr const char* kLoadGame = "click 900 142\n";
constexpr const char* kExitAtOnce = "answer yes\nkey alt+f4\n";
constexpr const char* kNotInstalled = "Some file does not installed properly.";

bool Contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// New game from the title; once its first line waits for a click, `marker` is made and the
// program ends.
std::string NewGameToTheFirstLine(const std::string& marker, int timeout) {
    std::string script = "timeout " + std::to_string(timeout) + "\nwaitscene SceneMainMenu\n";
    script += std::string(kNewGame) + "waitscene SceneGame\nwaitclick\ntouch " + marker + "\n";
    return script + kExitAtOnce;
}

// A draw interval edited to the largest integer once held the opening transition for ever on
// an almost black screen. It is brought into its range, and the log names the key and the value
// as the file writes it, even one too large for 32 bits.
TEST(DamagedFilesTest, AHugeDrawIntervalStillLetsNewGameReachItsFirstLine) {
    for (const std::string written : {"2147483647", "99999999999"}) {
        GameFolder game;
        ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
        WriteFile(game / "save/sysparams.txt", "transitionDrawInterval\t" + written + "\r\n");
        const std::string firstLine = game / "first-line";
        const RunResult run = RunProgram(game, NewGameToTheFirstLine(firstLine, 60), "interval");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(fs::exists(firstLine)) << "the first line stood whole";
        const std::string line =
            "transitionDrawInterval " + written + " is outside 0..100; taken as 100";
        EXPECT_TRUE(Contains(run.errors, line)) << run.errors;
        EXPECT_TRUE(Contains(game.ReadText("log.txt"), line));
    }
}

// An archive whose copy broke off in the middle of the data of the first of `names`, its index
// whole. Each entry's cause as the reader tells it, in the order of `names`.
std::vector<std::string> CutShort(const GameFolder& game, int kind,
                                  const std::vector<std::string>& names) {
    std::vector<PazEntry> entries;
    for (const std::string& name : names) entries.push_back(game.ListedEntry(kind, name));
    const auto first = std::min_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
        return a.offset < b.offset;
    });
    const u64 length = first->offset + first->storedLength / 2;
    fs::resize_file(game / (std::string(ArchiveKindName(kind)) + ".paz"), length);
    std::vector<std::string> causes;
    for (const PazEntry& entry : entries) {
        causes.push_back("data cut short: needs " + std::to_string(entry.storedLength) +
                         " bytes at offset " + std::to_string(entry.offset) + ", the file has " +
                         std::to_string(length));
    }
    return causes;
}

struct CutArchiveCase {
    const char* label;
    int kind;
    // The entries cut off, each with the words its log line puts before the archive.
    std::vector<std::pair<std::string, std::string>> lines;
    // From the title until the program has asked for every entry cut off.
    const char* play;
    // Whether the lines go to the log too, or only to standard error (the text of a box).
    bool logged = true;
};

void PrintTo(const CutArchiveCase& c, std::ostream* out) {
    *out << c.label;
}

// New game and its first line, and with kSecondLine the click to the second, Mira's voiced one.
constexpr const char* kFirstLine = "click 900 114\nwaitscene SceneGame\nwaitclick\n";
constexpr const char* kSecondLine =
    "click 900 114\nwaitscene SceneGame\nwaitclick\nclick 500 300\nwaitclick\n";

class CutArchiveTest : public ::testing::TestWithParam<CutArchiveCase> {};

// A copy of the game whose archive broke off short: the story goes on without what the archive
// can no longer give, and each log line names the archive, the entry and the cause.
TEST_P(CutArchiveTest, EachLineNamesTheArchiveTheEntryAndTheCause) {
    const CutArchiveCase& c = GetParam();
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    std::vector<std::string> names;
    for (const auto& line : c.lines) names.push_back(line.first);
    const std::vector<std::string> causes = CutShort(game, c.kind, names);
    const std::string script =
        "timeout 60\nwaitscene SceneMainMenu\n" + std::string(c.play) + kExitAtOnce;
    const RunResult run = RunProgram(game, script, c.label);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string log = game.ReadText("log.txt");
    const std::string archive = std::string(" in \"") + ArchiveKindName(c.kind) + ".paz\": ";
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const std::string line = c.lines[i].second + archive + causes[i];
        EXPECT_TRUE(Contains(run.errors, line)) << line << "\n" << run.errors;
        EXPECT_TRUE(!c.logged || Contains(log, line)) << line << "\n" << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, CutArchiveTest,
    ::testing::Values(
        CutArchiveCase{"bg",
                       kArchiveBg,
                       {{"stagesky.png", "stage: picture stagesky.png cannot be loaded"},
                        {"quaylamps.png", "stage: picture quaylamps.png cannot be loaded"}},
                       kFirstLine},
        CutArchiveCase{"voice",
                       kArchiveVoice,
                       {{"tav-0001.ogg", "sound: cannot play voice \"tav-0001.ogg\""}},
                       kSecondLine},
        CutArchiveCase{"scr",
                       kArchiveScr,
                       {{"test.sc", "Script \"test.sc\" cannot be opened"}},
                       "answer ok\nclick 900 114\nwait 30\nwaitscene SceneMainMenu\n",
                       false}),
    [](const auto& info) { return std::string(info.param.label); });

// The load panel's slots on page 0, as a shot of the panel shows them.
class LoadPanelShot {
  public:
    explicit LoadPanelShot(const std::string& path) { loaded_ = LoadPng(&picture_, path); }
    bool Loaded() const { return loaded_; }

    // Pixels of the date line drawn in ink (black, or red for the newest) on the light card.
    size_t DateInk(int slot) const {
        return CountDateLine(slot, [](u32 red, u32 green, u32 blue) {
            return (red < 120 && green < 120 && blue < 120) || IsRedInk(red, green);
        });
    }
    // Pixels of the date line in the newest save's red.
    size_t RedInk(int slot) const {
        return CountDateLine(slot, [](u32 red, u32 green, u32) { return IsRedInk(red, green); });
    }
    // Whether the thumbnail's place is one plain black picture (a save without its picture).
    bool EmptyThumbnail(int slot) const {
        const Rect r = SaveLoadMenu::SlotRect(slot);
        for (i32 y = 0; y < 80; ++y) {
            for (i32 x = 0; x < 128; ++x) {
                const u32 p = picture_.GetPixel(r.left + SaveLoadMenu::kThumbX + x,
                                                r.top + SaveLoadMenu::kThumbY + y);
                if (!test::SameColour(p, 0)) return false;
            }
        }
        return true;
    }

  private:
    static bool IsRedInk(u32 red, u32 green) { return red > 180 && green < 90; }

    template <typename Ink>
    size_t CountDateLine(int slot, Ink&& ink) const {
        const Rect r = SaveLoadMenu::SlotRect(slot);
        size_t count = 0;
        for (i32 y = r.top + 2; y < r.top + 30; ++y) {
            for (i32 x = r.left + SaveLoadMenu::kTextX; x < r.right - 24; ++x) {
                const u32 p = picture_.GetPixel(x, y);
                count += ink(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
            }
        }
        return count;
    }

    ImageSurface picture_;
    bool loaded_ = false;
};

std::string SlotClick(int slot) {
    const Rect r = SaveLoadMenu::SlotRect(slot);
    return "click " + std::to_string(r.left + 250) + " " + std::to_string(r.top + 50) + "\n";
}

// From the title: the load panel opened and its 64-tick fade run to its end (the clock held, so
// that the shot shows the whole panel however slowly the program runs), then the slot chosen
// with Enter.
std::string LoadFromTheTitle(int slot, const std::string& shot = "") {
    std::string script = "waitscene SceneMainMenu\n" + std::string(kLoadGame);
    script += "waitscene SceneLoadGame\nclock hold\nticks 5\nticks 70\n";
    if (!shot.empty()) script += "shot " + shot + "\n";
    script += SlotClick(slot) + "key return\nclock run\n";
    return script;
}

std::string SlotPath(const GameFolder& game, int number, const char* extension) {
    return game / ("save/" + SaveSlotBaseName(number, false) + extension);
}

// New game, a quick save (into "vosk0001.sav" on a first run) on the first line, and the end.
void QuickSaveOnTheFirstLine(const GameFolder& game) {
    std::string script = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
    script += "waitscene SceneGame\nwaitclick\nkey alt+q\nwaitfile " + SlotPath(game, 1, ".sav");
    script += "\n" + std::string(kExitAtOnce);
    const RunResult quick = RunProgram(game, script, "quicksave");
    ASSERT_EQ(quick.exitCode, 0) << quick.errors;
}

// Slots 2 and 3 hold an empty file and random bytes, slots 6 and 7 a real save cut in half and
// one cut right after its header (written last, so once the newest and dated); slot 4 a real
// save whose comment was made 1 MB long by hand (written after the others that load); slot 5 a
// real save whose picture a kill left out. The damaged ones show no date and loading them says
// why, naming the file; the other two show their dates, the red one on the newest of them, and
// load.
TEST(DamagedFilesTest, SlotsThatCannotBeReadSaySoAndWholeSavesLoad) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ASSERT_NO_FATAL_FAILURE(QuickSaveOnTheFirstLine(game));

    const auto slot = [&](int number, const char* extension) {
        return SlotPath(game, number, extension);
    };
    const std::string real = ReadFile(slot(1, ".sav"));
    SavedGameHeader header;
    size_t bodyOffset = 0;
    ASSERT_TRUE(ParseSaveHeader(
        std::span(reinterpret_cast<const u8*>(real.data()), real.size()), header, bodyOffset));
    WriteFile(slot(5, ".sav"), real);
    WriteFile(slot(6, ".sav"), real.substr(0, bodyOffset + (real.size() - bodyOffset) / 2));
    WriteFile(slot(7, ".sav"), real.substr(0, bodyOffset));
    header.comment = "Quay " + std::string(1 << 20, 'q');
    WriteFile(slot(4, ".sav"), EncodeSaveHeader(header) + real.substr(bodyOffset));
    for (const int picture : {4, 6, 7}) fs::copy_file(slot(1, ".png"), slot(picture, ".png"));
    WriteFile(slot(2, ".sav"), "");
    std::mt19937 random(48);
    std::string noise(4096, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    WriteFile(slot(3, ".sav"), noise);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(slot(4, ".sav"), now + std::chrono::minutes(1));
    const int damagedSlots[] = {2, 3, 6, 7};
    for (const int damaged : damagedSlots)
        fs::last_write_time(slot(damaged, ".sav"), now + std::chrono::minutes(5));

    std::string script = "timeout 120\n";
    for (const int damaged : damagedSlots)
        script += "answer ok\n" + LoadFromTheTitle(damaged, damaged == 2 ? game / "panel.png" : "");
    for (const int whole : {4, 5}) {
        script += LoadFromTheTitle(whole) + "waitscene SceneGame\nwaitclick\n";
        script += "touch " + (game / ("loaded" + std::to_string(whole))) + "\n";
        script += "answer yes\nkey ctrl+shift+alt+m\n";
    }
    script += "waitscene SceneMainMenu\nclick 900 255\n";
    const RunResult run = RunProgram(game, script, "slots");
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    const std::string log = game.ReadText("log.txt");
    for (const int damaged : damagedSlots) {
        const std::string told = "The saved game " + slot(damaged, ".sav") + " could not be loaded";
        EXPECT_TRUE(Contains(run.errors, told)) << damaged << "\n" << run.errors;
        EXPECT_TRUE(Contains(log, "Loading " + slot(damaged, ".sav") + " failed")) << log;
    }
    for (const int cut : {6, 7}) {
        const std::string told =
            slot(cut, ".sav") + " could not be loaded: the saved game's contents are damaged";
        EXPECT_TRUE(Contains(run.errors, told)) << cut << "\n" << run.errors;
    }
    for (const int whole : {4, 5}) {
        EXPECT_TRUE(game.Exists("loaded" + std::to_string(whole))) << whole << " loads";
        EXPECT_FALSE(Contains(log, "Loading " + slot(whole, ".sav") + " failed")) << log;
    }
    EXPECT_FALSE(game.Exists("save/vosk0005.png")) << "loading makes no picture";

    const LoadPanelShot panel(game / "panel.png");
    ASSERT_TRUE(panel.Loaded());
    EXPECT_EQ(panel.DateInk(2), 0u) << "an empty file shows no date";
    EXPECT_EQ(panel.DateInk(3), 0u) << "nor does one of random bytes";
    EXPECT_EQ(panel.DateInk(6), 0u) << "nor a save cut in half";
    EXPECT_EQ(panel.DateInk(7), 0u) << "nor one cut right after its header";
    EXPECT_GT(panel.DateInk(4), 40u) << "a long comment does not hide the date";
    EXPECT_GT(panel.DateInk(5), 40u) << "nor does a missing picture";
    EXPECT_GT(panel.RedInk(4), 40u) << "the newest save that loads is marked";
    for (const int other : {1, 5}) EXPECT_EQ(panel.RedInk(other), 0u) << other;
    EXPECT_TRUE(panel.EmptyThumbnail(5)) << "a save without its picture shows an empty one";
    EXPECT_FALSE(panel.EmptyThumbnail(4));
    EXPECT_FALSE(panel.EmptyThumbnail(6)) << "an empty slot shows as not saved";
}

// The temporary files a replacement leaves in the folder while it writes ("<name>.tmp" and six
// letters or digits).
std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (Contains(name, ".tmp")) found.push_back(name);
    }
    return found;
}

// Under a file-size limit ("ulimit -f") smaller than a save, the quick save fails as on a full
// disk: the player is told, naming the file, the story goes on, no temporary file stays, and the
// save and picture already in the slot are kept as they were.
TEST(DamagedFilesTest, AFileSizeLimitFailsTheQuickSaveAndTheGameGoesOn) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ASSERT_NO_FATAL_FAILURE(QuickSaveOnTheFirstLine(game));
    // The next quick save takes slot 2: an earlier save stands there.
    for (const char* extension : {".sav", ".png"})
        fs::copy_file(SlotPath(game, 1, extension), SlotPath(game, 2, extension));
    const std::string keptSave = ReadFile(SlotPath(game, 2, ".sav"));
    const std::string keptPicture = ReadFile(SlotPath(game, 2, ".png"));

    const std::string wentOn = game / "went-on";
    std::string script = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
    script += "waitscene SceneGame\nwaitclick\nanswer ok\nkey alt+q\n";
    script += "waitclick\nclick 500 300\nwaitclick\ntouch " + wentOn + "\n" + kExitAtOnce;
    test::RunOptions options;
    options.fileSizeLimit = 4 * 1024;  // "ulimit -f 4"
    ASSERT_GT(std::max(keptSave.size(), keptPicture.size()), options.fileSizeLimit)
        << "a quick save writes more than the limit lets through";
    const RunResult run = RunProgram(game, script, "limited", options);

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string told = "The game could not be saved in " + SlotPath(game, 2, ".sav") + ".";
    EXPECT_TRUE(Contains(run.errors, told)) << run.errors;
    EXPECT_TRUE(fs::exists(wentOn)) << "the story goes on after the failed save";
    EXPECT_EQ(TemporaryFilesIn(game / "save"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(SlotPath(game, 2, ".sav")), keptSave) << "the earlier save is intact";
    EXPECT_EQ(ReadFile(SlotPath(game, 2, ".png")), keptPicture) << "and its picture";
}

// Flips one bit of entry `name` of the archive of `kind`, `at` bytes into its stored data (-1:
// halfway).
::testing::AssertionResult FlipBit(const GameFolder& game, int kind, const std::string& name,
                                   i64 at = -1) {
    const PazEntry entry = game.ListedEntry(kind, name);
    std::fstream file(game / (std::string(ArchiveKindName(kind)) + ".paz"),
                      std::ios::binary | std::ios::in | std::ios::out);
    const auto where =
        static_cast<std::streamoff>(entry.offset + (at < 0 ? entry.storedLength / 2 : at));
    file.seekg(where);
    const char byte = static_cast<char>(file.get() ^ 0x10);
    file.seekp(where);
    file.put(byte);
    if (!file.good()) return ::testing::AssertionFailure() << "cannot flip a bit of " << name;
    return ::testing::AssertionSuccess();
}

// A flipped bit in the title's picture: the archive opens, but cannot serve the picture. The
// program says so, names the archive and the picture, and ends as for a missing archive.
TEST(DamagedFilesTest, ABitFlippedArchiveEndsWithTheStatusOfAMissingOne) {
    GameFolder game;
    game.WriteArchives();
    ASSERT_TRUE(FlipBit(game, kArchiveSys, "topmenu0.png"));
    const RunResult run = RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\nclick 900 255\n");
    EXPECT_EQ(run.exitCode, kExitGameNotInstalled) << run.errors;
    EXPECT_TRUE(Contains(run.errors, kNotInstalled)) << run.errors;
    EXPECT_TRUE(Contains(run.errors, "topmenu0.png in \"sys.paz\"")) << run.errors;
}

// The title's hover picture lies in the volume "sys.pazA", which is gone: the program starts on
// what the archive still holds and names that volume as the cause, once when it starts and again
// when the title asks for the picture.
TEST(DamagedFilesTest, AMissingVolumeIsNamedWhenTheProgramStarts) {
    GameFolder game;
    game.WriteArchives(1);  // each entry after the first in a volume of its own
    ASSERT_TRUE(game.Exists("sys.pazA")) << "the hover picture lies in the first volume";
    game.Remove("sys.pazA");
    const RunResult run = RunProgram(game, "timeout 50\nwaitscene SceneMainMenu\nclick 900 255\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string missing = "volume sys.pazA is missing";
    EXPECT_TRUE(Contains(run.errors, "topmenu0over.png in \"sys.paz\": " + missing)) << run.errors;
    EXPECT_TRUE(Contains(game.ReadText("log.txt"), "\"sys.paz\": " + missing + "; what lies in it"))
        << game.ReadText("log.txt");
}

// How a test spoils an archive.
enum class Spoiled {
    kIndex,         // written over with bytes whose index cannot be read
    kFolder,        // a folder of its name in its place
    kNoPermission,  // there, without read permission
};

struct UnreadableArchiveCase {
    const char* label;
    const char* file;
    Spoiled spoiled;
    int exitCode;
    // The line's words before the cause, and whether the game's folder stands between.
    std::string told;
    bool namesTheFolder = false;
};

void PrintTo(const UnreadableArchiveCase& c, std::ostream* out) {
    *out << c.label;
}

class UnreadableArchiveTest : public ::testing::TestWithParam<UnreadableArchiveCase> {};

// An archive that is there but whose index cannot be read, or that cannot be read at all: a
// patch is skipped whole and the game plays on to its title with what the archives below it
// hold (a patch that is not there is not mentioned); a base archive ends the program as one not
// installed. Either way standard error and the log name the archive and the true cause.
TEST_P(UnreadableArchiveTest, TheLogNamesTheArchiveAndTheCause) {
    const UnreadableArchiveCase& c = GetParam();
    GameFolder game;
    game.WriteArchives();
    // The index length is the word after the 32-byte header: "xxxx".
    std::string cause = "the index is damaged: its 2021161080 bytes run past the end of the file "
                        "(64 bytes)";
    switch (c.spoiled) {
        case Spoiled::kIndex:
            WriteFile(game / c.file, std::string(64, 'x'));
            break;
        case Spoiled::kFolder:
            game.Remove(c.file);
            fs::create_directories(game / c.file);
            cause = "cannot be opened: Is a directory";
            break;
        case Spoiled::kNoPermission:
            // Its title picture would end the program, were the patch read.
            ASSERT_TRUE(game.WriteSysPatch({{"topmenu0.png", "not a picture"}}));
            ASSERT_EQ(chmod((game / c.file).c_str(), 0), 0);
            cause = "cannot be opened: Permission denied";
            break;
    }
    test::RunOptions options;
    options.filePermissionsBind = c.spoiled == Spoiled::kNoPermission;
    const RunResult run = RunProgram(
        game, "timeout 50\nwaitscene SceneMainMenu\nclick 900 255\n", c.label, options);
    if (run.exitCode == test::kNoPermissionDrop) GTEST_SKIP() << "permissions cannot bind here";
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    const std::string line =
        c.told + (c.namesTheFolder ? " " + game.Path() + "/" : "") + ": " + cause;
    EXPECT_TRUE(Contains(run.errors, line)) << line << "\n" << run.errors;
    const std::string log = game.ReadText("log.txt");
    EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
    size_t patchLines = 0;
    for (size_t at = log.find("the patch archive"); at != std::string::npos;
         at = log.find("the patch archive", at + 1))
        ++patchLines;
    EXPECT_EQ(patchLines, c.exitCode == 0 ? 1u : 0u) << log;
}

constexpr const char* kPatchSkipped = "the patch archive \"sys1.paz\" is skipped whole";
constexpr const char* kBaseNotOpened =
    "vosk: the archive \"sys.paz\" could not be opened in the folder";

INSTANTIATE_TEST_SUITE_P(
    Archives, UnreadableArchiveTest,
    ::testing::Values(
        UnreadableArchiveCase{"PatchIndex", "sys1.paz", Spoiled::kIndex, 0, kPatchSkipped},
        UnreadableArchiveCase{"PatchWithoutPermission", "sys1.paz", Spoiled::kNoPermission, 0,
                              kPatchSkipped},
        UnreadableArchiveCase{"PatchFolder", "sys1.paz", Spoiled::kFolder, 0, kPatchSkipped},
        UnreadableArchiveCase{"BaseIndex", "sys.paz", Spoiled::kIndex, kExitGameNotInstalled,
                              kBaseNotOpened, true},
        UnreadableArchiveCase{"BaseFolder", "sys.paz", Spoiled::kFolder, kExitGameNotInstalled,
                              kBaseNotOpened, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A script folder packed with an empty script that sorts last: that entry starts where the
// archive's data ends, and takes nothing from a further volume. The program starts without a
// word about a volume, and the story's script runs.
TEST(DamagedFilesTest, AnEmptyLastScriptNamesNoMissingVolume) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    paz::PazWriter writer(paz::LayoutForKind(kArchiveScr, 0, keys));
    const paz::EntryOptions options{.dataKey = keys.dataKeys[kScriptDataKey]};
    const std::string text = ".message 1 * * The quay.\n.end\n";
    writer.Add("test.sc", std::vector<u8>(text.begin(), text.end()), options);
    writer.Add("yy.sc", {}, options);
    ASSERT_TRUE(writer.Write(game / ArchiveKindName(kArchiveScr)));
    const std::string shown = game / "shown";
    const RunResult run = RunProgram(game, NewGameToTheFirstLine(shown, 50), "empty-last");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::exists(shown)) << "the script's line stood";
    EXPECT_FALSE(Contains(run.errors, "is missing")) << run.errors;
    EXPECT_FALSE(Contains(game.ReadText("log.txt"), "is missing")) << game.ReadText("log.txt");
}

// The button menu's backgrounds damaged in a patch of "sys": pointed at, the menu still opens in
// the corner as an opaque box over the scene, red for the skip background and green for the auto
// one (as the play mode chooses), and the log names both pictures.
TEST(DamagedFilesTest, ADamagedMenuBackgroundOpensAsAnOpaqueBox) {
    const struct {
        const char* playMode;
        u32 box;
    } cases[] = {{"0", 0xFFFF0000u}, {"1", 0xFF00FF00u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playMode);
        GameFolder game;
        ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
        ASSERT_TRUE(game.WriteSysPatch(
            {{"gameMenuBack.png", "not a picture"}, {"gameMenuBackAuto.png", "not a picture"}}));
        WriteFile(game / "save/sysparams.txt", std::string("playMode\t") + c.playMode + "\r\n");
        std::string script = "timeout 60\nwaitscene SceneMainMenu\n" + std::string(kNewGame);
        // The pointer reaches the corner before the held clock moves on: the menu grows whole.
        script += "waitscene SceneGame\nwaitclick\nclock hold\nmove 1020 630\nwait 2\n";
        script += "ticks 30\nticks 2\nshot " + (game / "menu.png") + "\nclock run\n" + kExitAtOnce;
        const RunResult run = RunProgram(game, script, "menu-box");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        for (const char* name : {"gameMenuBack.png", "gameMenuBackAuto.png"})
            EXPECT_TRUE(Contains(run.errors, std::string(name) + " in \"sys1.paz\"")) << run.errors;
        ImageSurface shot;
        ASSERT_TRUE(LoadPng(&shot, game / "menu.png"));
        const auto boxed = [&](i32 x, i32 y) {
            return test::SameColour(shot.GetPixel(x, y), c.box);
        };
        for (const auto& [x, y] : {std::pair{940, 560}, {846, 456}, {1017, 624}})
            EXPECT_TRUE(boxed(x, y)) << x << "," << y << ": " << std::hex << shot.GetPixel(x, y);
        for (const auto& [x, y] : {std::pair{845, 560}, {940, 455}, {1018, 560}, {940, 625}})
            EXPECT_FALSE(boxed(x, y)) << x << "," << y;
    }
}

// A menu of the extras whose picture a patch of "sys" damages: choosing it ends the program as a
// game not installed whole, after saying so, and the log names the picture.
TEST(DamagedFilesTest, AnExtrasMenuWithoutItsPictureEndsTheProgram) {
    const struct {
        const char* picture;
        const char* choose;  // on the title
    } cases[] = {{"memories.png", "click 900 200\n"}, {"olmenu.png", "click 900 228\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        GameFolder game;
        ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
        ASSERT_TRUE(test::MarkTheStoryEnded(game));
        ASSERT_TRUE(game.WriteSysPatch({{c.picture, "not a picture"}}));
        const std::string script =
            "timeout 60\nwaitscene SceneMainMenu\nwait 5\n" + std::string(c.choose);
        const RunResult run = RunProgram(game, script, c.picture);
        EXPECT_EQ(run.exitCode, kExitGameNotInstalled) << run.errors;
        EXPECT_TRUE(Contains(run.errors, kNotInstalled)) << run.errors;
        EXPECT_TRUE(Contains(run.errors, std::string(c.picture) + " in \"sys1.paz\""))
            << run.errors;
    }
}

struct FlippedSoundCase {
    const char* label;
    int kind;
    const char* entry;
    const char* what;  // the sound's part in the story, as the log line names it
    // From the title until the program has asked for the sound.
    const char* play;
};

void PrintTo(const FlippedSoundCase& c, std::ostream* out) {
    *out << c.label;
}

class FlippedSoundTest : public ::testing::TestWithParam<FlippedSoundCase> {};

// A bit flipped inside a sound's first page: the archive hands the entry over whole, but it
// cannot be decoded. The story goes on without the sound, and the log line names the archive
// beside the entry and the cause, as it does for a picture.
TEST_P(FlippedSoundTest, TheLogLineNamesTheArchiveTheEntryAndTheCause) {
    const FlippedSoundCase& c = GetParam();
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    ASSERT_TRUE(FlipBit(game, c.kind, c.entry, 40));
    const std::string script =
        "timeout 60\nwaitscene SceneMainMenu\n" + std::string(c.play) + kExitAtOnce;
    const RunResult run = RunProgram(game, script, c.label);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string line = std::string("sound: cannot play ") + c.what + " \"" + c.entry +
                             "\" in \"" + ArchiveKindName(c.kind) +
                             ".paz\": the file cannot be read as Ogg Vorbis";
    EXPECT_TRUE(Contains(run.errors, line)) << line << "\n" << run.errors;
    EXPECT_TRUE(Contains(game.ReadText("log.txt"), line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, FlippedSoundTest,
    ::testing::Values(
        FlippedSoundCase{"music", kArchiveBgm, "theme.ogg", "music", kFirstLine},
        FlippedSoundCase{"voice", kArchiveVoice, "tav-0001.ogg", "voice", kSecondLine},
        FlippedSoundCase{"effect", kArchiveSe, "chime.ogg", "effect",
                         "click 900 114\nwaitscene SceneGame\nwaitclick\nclick 500 300\n"
                         "waitclick\nclick 500 300\nwaitclick\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vosk
