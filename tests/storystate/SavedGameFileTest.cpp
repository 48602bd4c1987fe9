// The saved-game file without an engine: header bytes, the body's lines both ways, damaged files
// and saves that cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/FileReplacement.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptLoad.h"
#include "storystate/ScriptSave.h"
#include "support/TempDir.h"
#include "tests/storystate/HandMadeSave.h"

namespace vosk {
namespace {

std::span<const u8> Bytes(const std::string& s) {
    return {reinterpret_cast<const u8*>(s.data()), s.size()};
}

TEST(SavedGameFileTest, HeaderIsTheWordTheTwoTextsAndTheRoute) {
    const std::string comment = "\x83\x5C\x83\x40 2026/12/12";  // two-byte characters
    const std::string bytes = EncodeSaveHeader({kSaveTag, comment, -2});
    EXPECT_EQ(bytes, std::string(4, '\0') + "vosk_en 1.00" + '\0' + comment + '\0' +
                         std::string("\xFE\xFF\xFF\xFF", 4));
    SavedGameHeader header;
    size_t body = 0;
    ASSERT_TRUE(ParseSaveHeader(Bytes(bytes), header, body));
    EXPECT_EQ(header.tag, kSaveTag);
    EXPECT_EQ(header.comment, comment);
    EXPECT_EQ(header.route, -2);
    EXPECT_EQ(body, bytes.size());
}

TEST(SavedGameFileTest, DamagedHeadersAreRefused) {
    const std::string good = EncodeSaveHeader({kSaveTag, "c", 1});
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"short word", std::string(3, '\0')},
        {"word not zero", "\x01" + good.substr(1)},
        {"tag without end", std::string(4, '\0') + "vosk"},
        {"route cut", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        SavedGameHeader header;
        size_t body = 0;
        EXPECT_FALSE(ParseSaveHeader(Bytes(c.bytes), header, body)) << c.name;
    }
}

TEST(SavedGameFileTest, LinesComeBackUpToEveryTerminator) {
    test::TempDir dir;
    const std::string path = dir / "a.sav";
    ScriptSave save;
    ASSERT_TRUE(save.WriteHeader(path, kSaveTag, "Quick save", 3));
    EXPECT_TRUE(save.WriteLine("one"));
    EXPECT_TRUE(save.WriteText("two\rthree"));
    ASSERT_TRUE(save.Close());
    ScriptLoad load;
    std::string tag;
    ASSERT_TRUE(load.ReadHeader(path, tag));
    EXPECT_EQ(tag, kSaveTag);
    EXPECT_EQ(load.GetComment(), "Quick save");
    EXPECT_EQ(load.Header().route, 3);
    ASSERT_TRUE(load.ReadBody());
    std::string line;
    for (const char* expected : {"one", "two", "three"}) {
        ASSERT_TRUE(load.ReadLine(line));
        EXPECT_EQ(line, expected) << "a last line without its end still comes";
    }
    EXPECT_FALSE(load.ReadLine(line));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

std::string GoodSave() {
    return test::HandMadeSave(kSaveTag, "c", 0, "<begin variables>\na\tb\n");
}

// GoodSave() with its header whole and its body damaged in every way a load refuses.
std::vector<std::string> DamagedBodies() {
    const std::string good = GoodSave();
    const size_t body = EncodeSaveHeader({kSaveTag, "c", 0}).size();
    std::string flipped = good;
    flipped[body + 4] = static_cast<char>(flipped[body + 4] ^ 0x10);
    return {
        good.substr(0, good.size() - 3),                  // truncated: the stream has no end
        good.substr(0, body + (good.size() - body) / 2),  // cut in half
        good.substr(0, body),                             // no body at all
        flipped,
        good.substr(0, body) + "garbage that is not zlib",
        good + "x",   // a byte after the stream's end
        good + good,  // two saves spliced together
    };
}

TEST(SavedGameFileTest, DamagedBodiesAreRefusedBeforeAnyLine) {
    const std::string good = GoodSave();
    for (const std::string& bytes : DamagedBodies()) {
        ScriptLoad load;
        std::string tag;
        ASSERT_TRUE(load.ReadHeaderFromBytes(Bytes(bytes), tag));
        EXPECT_FALSE(load.ReadBody());
        std::string line;
        EXPECT_FALSE(load.ReadLine(line));
    }
    ScriptLoad load;
    std::string tag;
    ASSERT_TRUE(load.ReadHeaderFromBytes(Bytes(good), tag));
    EXPECT_TRUE(load.ReadBody());
}

// The save/load panel lists a slot only when it would load: the body is read to its end as the
// load reads it, also across many reads behind a header longer than the first one.
TEST(SavedGameFileTest, ListingRefusesWhatTheLoadRefuses) {
    test::TempDir dir;
    const auto listed = [&](const std::string& bytes) {
        dir.Write("slot.sav", bytes);
        SavedGameHeader header;
        return ReadLoadableSaveHeader(dir / "slot.sav", kSaveTag, header);
    };
    EXPECT_TRUE(listed(GoodSave()));
    SavedGameHeader header;
    ASSERT_TRUE(ReadLoadableSaveHeader(dir / "slot.sav", kSaveTag, header));
    EXPECT_EQ(header.comment, "c");
    for (const std::string& bytes : DamagedBodies()) EXPECT_FALSE(listed(bytes)) << bytes.size();

    std::mt19937 random(7);
    std::string noise(size_t{1} << 20, '\0');  // barely compresses
    for (char& byte : noise) byte = static_cast<char>(random());
    const std::string large = test::HandMadeSave(kSaveTag, std::string(10000, 'c'), 0, noise);
    EXPECT_TRUE(listed(large));
    EXPECT_FALSE(listed(large.substr(0, large.size() / 2)));
    EXPECT_FALSE(listed(large.substr(0, large.size() - 1)));
}

TEST(SavedGameFileTest, FailedSaveKeepsTheOldFileWhole) {
    test::TempDir dir;
    const std::string path = dir / "vosk0001.sav";
    ScriptSave first;
    ASSERT_TRUE(first.WriteHeader(path, kSaveTag, "old", 0));
    EXPECT_TRUE(first.WriteLine("old body"));
    ASSERT_TRUE(first.Close());
    const auto before = dir.Read("vosk0001.sav");

    ScriptSave full([](const std::string& tempPath, const std::string& bytes) {
        EXPECT_TRUE(WriteBytesToFile(tempPath, bytes.substr(0, bytes.size() / 2)));
        return false;  // the disk filled up
    });
    ASSERT_TRUE(full.WriteHeader(path, kSaveTag, "new", 0));
    EXPECT_TRUE(full.WriteLine("new body"));
    EXPECT_FALSE(full.Close());
    EXPECT_FALSE(full.Error().empty());
    EXPECT_EQ(dir.Read("vosk0001.sav"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    ScriptSave nowhere;
    EXPECT_FALSE(nowhere.WriteHeader(dir / "missing/folder.sav", kSaveTag, "c", 0));
    EXPECT_FALSE(nowhere.Close());
}

// A save over slot 1, which holds an old save and its picture, whose file-system steps run as
// the system's do but one of them fails (or the run stops there, as a kill stops it).
class SaveWithPictureTest : public ::testing::Test {
  protected:
    // The steps that put the save and its picture in place, in the order they run.
    enum Step { kFlushSave, kFlushPicture, kSetOldPictureAside, kSaveInPlace, kPictureInPlace };
    struct Killed {};

    void SetUp() override {
        ScriptSave old;
        ASSERT_TRUE(old.WriteHeader(dir / "vosk0001.sav", kSaveTag, "old", 0));
        ASSERT_TRUE(old.Close());
        dir.Write("vosk0001.png", std::string("old picture"));
    }

    // Saves "new" with the picture "new picture"; `error` is what the save tells.
    bool Save(int failAt, int error, bool kill, bool pictureWrites = true) {
        int step = 0;
        const auto fails = [&] {
            if (step++ != failAt) return false;
            if (kill) throw Killed{};
            errno = error;
            return true;
        };
        FileCommitSteps steps;
        steps.sync = [&](const std::string& path) { return !fails() && SyncFileToDisk(path); };
        steps.rename = [&](const std::string& from, const std::string& to) {
            return !fails() && RenameFile(from, to);
        };
        ScriptSave save(WriteBytesToFile, steps);
        EXPECT_TRUE(save.WriteHeader(dir / "vosk0001.sav", kSaveTag, "new", 0));
        const bool saved =
            save.Close({dir / "vosk0001.png", [&](const std::string& file) {
                            return pictureWrites && WriteBytesToFile(file, "new picture");
                        }});
        told = saved ? save.CompanionError() : save.Error();
        return saved;
    }

    // The slot as the panel pairs it: the comment of the save that loads and the picture beside
    // it ("none" for a file that is not there).
    std::pair<std::string, std::string> Slot() const {
        SavedGameHeader header;
        const std::vector<u8> picture = dir.Read("vosk0001.png");
        return {ReadLoadableSaveHeader(dir / "vosk0001.sav", kSaveTag, header) ? header.comment
                                                                               : "none",
                std::filesystem::exists(dir / "vosk0001.png")
                    ? std::string(picture.begin(), picture.end())
                    : "none"};
    }

    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                 std::filesystem::directory_iterator()));
    }

    test::TempDir dir;
    std::string told;
};

// One step failing at a time: up to the save's own rename the slot keeps its old save and picture
// (the old picture back in place); when only the picture's rename fails the new save stands
// alone. Each failure names its file and its cause.
TEST_F(SaveWithPictureTest, AFailingStepLeavesTheSaveAndItsPictureTogether) {
    using Pair = std::pair<std::string, std::string>;
    const Pair old{"old", "old picture"};
    const struct {
        const char* label;
        int failAt;  // -1: none
        int error;
        bool pictureWrites;
        bool saved;
        Pair slot;
        const char* named;
    } cases[] = {
        {"the picture cannot be written", -1, 0, false, false, old, "vosk0001.png"},
        {"flushing the save: I/O error", kFlushSave, EIO, true, false, old, "vosk0001.sav"},
        {"flushing the picture: disk full", kFlushPicture, ENOSPC, true, false, old,
         "vosk0001.png"},
        {"setting the old picture aside", kSetOldPictureAside, EACCES, true, false, old,
         "vosk0001.png"},
        {"the save's rename: quota", kSaveInPlace, EDQUOT, true, false, old, "vosk0001.sav"},
        {"the picture's rename", kPictureInPlace, EIO, true, true, {"new", "none"}, "vosk0001.png"},
        {"nothing fails", -1, 0, true, true, {"new", "new picture"}, nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(Save(c.failAt, c.error, false, c.pictureWrites), c.saved) << c.label;
        EXPECT_EQ(Slot(), c.slot) << c.label;
        EXPECT_EQ(FilesInFolder(), c.slot.second == "none" ? 1u : 2u)
            << c.label << ": no temporary file";
        if (!c.named) {
            EXPECT_EQ(told, "") << c.label;
            continue;
        }
        EXPECT_NE(told.find(c.named), std::string::npos) << c.label << ": " << told;
        if (c.error) {
            EXPECT_NE(told.find(std::strerror(c.error)), std::string::npos) << told;
        }
    }
}

// A run killed before any step leaves, once the next start has removed its temporary files, the
// old save with its old picture, or a save (old or new) without one, never a save beside the
// other save's picture.
TEST_F(SaveWithPictureTest, AKillBetweenAnyTwoStepsLeavesNoMismatchedPair) {
    using Pair = std::pair<std::string, std::string>;
    const Pair expected[] = {
        {"old", "old picture"}, {"old", "old picture"}, {"old", "old picture"},
        {"old", "none"},        {"new", "none"},
    };
    for (int step = kFlushSave; step <= kPictureInPlace; ++step) {
        SetUp();
        EXPECT_THROW(Save(step, 0, true), Killed) << step;
        RemoveStaleTemporaryFiles(dir.path());
        EXPECT_EQ(Slot(), expected[step]) << "killed before step " << step;
    }
    EXPECT_TRUE(Save(-1, 0, true));
    EXPECT_EQ(Slot(), Pair("new", "new picture"));
}

}  // namespace
}  // namespace vosk
