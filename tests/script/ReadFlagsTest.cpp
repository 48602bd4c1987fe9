/*
 * Checks ReadFlags, the bitmap that records which message ids, 0 through 65535, have been read,
 * with id n stored as bit n%8 of byte n/8. It also checks how a ScriptPool names the ".tbr" file
 * after its main script. The file is four zero bytes followed by one zlib stream of the bitmap,
 * and InflateTbr reads it back independently of ReadFlags. Save writes only when a mark has made
 * the flags dirty and keeps them dirty when the write fails. Any damaged, short or missing file
 * loads as all clear.
 */
#include "script/engine/ReadFlags.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "tests/script/ScriptArchive.h"

namespace vosk {
namespace {

// The bitmap inside a ".tbr" file: a zero word, then one zlib stream.
std::vector<u8> InflateTbr(const std::vector<u8>& file) {
    // Any file that does not start with four zero bytes yields an empty vector, which the callers'
    // size check then rejects.
    if (file.size() < 4 || file[0] || file[1] || file[2] || file[3]) return {};
    // The 16 spare bytes let a stream slightly longer than a bitmap inflate fully, so it fails the
    // size check instead of failing to inflate.
    std::vector<u8> out(kReadFlagBytes + 16);
    uLongf length = out.size();
    if (uncompress(out.data(), &length, file.data() + 4, file.size() - 4) != Z_OK) return {};
    out.resize(length);
    return out;
}

// Expected byte and mask for an id; out-of-range rows leave both at 0 and skip the bitmap check.
struct BitCase {
    i32 id;
    bool inRange;
    u32 byteIndex;
    u8 mask;
};

// Id 15 gives byte 15/8=1 with mask 1<<(15%8)=0x80, and 65535 gives byte 8191 with mask 0x80. For
// 65536 and -1, MarkRead changes nothing, the flags stay clean and Locate returns false.
TEST(ReadFlags, BitsAreLeastSignificantFirst) {
    const BitCase cases[] = {{0, true, 0, 0x01},  {7, true, 0, 0x80},        {8, true, 1, 0x01},
                             {15, true, 1, 0x80}, {65535, true, 8191, 0x80}, {65536, false, 0, 0},
                             {-1, false, 0, 0}};
    for (const BitCase& c : cases) {
        ReadFlags flags;
        flags.MarkRead(c.id);
        EXPECT_EQ(flags.IsDirty(), c.inRange) << c.id;
        EXPECT_EQ(flags.IsRead(c.id), c.inRange) << c.id;
        u32 byteIndex = 0;
        u8 mask = 0;
        ASSERT_EQ(ReadFlags::Locate(c.id, byteIndex, mask), c.inRange) << c.id;
        if (!c.inRange) continue;
        EXPECT_EQ(byteIndex, c.byteIndex);
        EXPECT_EQ(mask, c.mask);
        // The whole bitmap must hold exactly the one expected bit.
        for (u32 i = 0; i < kReadFlagBytes; ++i)
            ASSERT_EQ(flags.Bits()[i], i == c.byteIndex ? c.mask : 0) << c.id;
    }
}

TEST(ReadFlags, ClearEmptiesAndIsNotDirty) {
    ReadFlags flags;
    flags.MarkRead(3);
    flags.Clear();
    EXPECT_FALSE(flags.IsRead(3));
    EXPECT_FALSE(flags.IsDirty());
}

TEST(ReadFlags, RoundTripThroughTheTbrFileOfTheMainScript) {
    test::ScriptArchive archive;
    archive.Add("H001.sc", ".message 0 v A x\n#include sub.sc\n");
    archive.Add("sub.sc", ".message 8 v A y\n");
    FileReader* reader = archive.Open();
    ASSERT_NE(reader, nullptr);
    // "H001.sc" gives the lower-case "h001.tbr" in the save folder.
    const std::string tbr = archive.SaveFolder() + "h001.tbr";
    {
        ScriptPool pool(archive.Setup(reader));
        ASSERT_TRUE(pool.Open("H001.sc", false));
        EXPECT_EQ(pool.GetReadFlagsPath(), tbr);  // the include changed nothing
        EXPECT_FALSE(pool.IsRead(0));
        for (const i32 id : {0, 8, 15, 65535}) pool.MarkRead(id);
    }  // the pool saves its flags as it goes
    ASSERT_TRUE(std::filesystem::exists(tbr));
    // No ".tmp" file may be left beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(tbr + ".tmp"));
    const std::vector<u8> bits = InflateTbr(archive.Dir().Read("save/h001.tbr"));
    ASSERT_EQ(bits.size(), kReadFlagBytes);
    EXPECT_EQ(bits[0], 0x01);
    // Ids 8 and 15 share byte 1: 0x01 | 0x80 = 0x81.
    EXPECT_EQ(bits[1], 0x81);
    EXPECT_EQ(bits[8191], 0x80);

    ScriptPool again(archive.Setup(reader));
    ASSERT_TRUE(again.Open("H001.sc", false));
    // Flags read from the file at open count as clean, so reopening alone does not cause a write.
    EXPECT_FALSE(again.GetReadFlags().IsDirty());
    for (const i32 id : {0, 8, 15, 65535}) EXPECT_TRUE(again.IsRead(id)) << id;
    EXPECT_FALSE(again.IsRead(1));
}

TEST(ReadFlags, AScriptNameWithoutADotKeepsItWhole) {
    test::ScriptArchive archive;
    archive.Add("prologue", ".wait 1\n");
    FileReader* reader = archive.Open();
    ASSERT_NE(reader, nullptr);
    ScriptPool pool(archive.Setup(reader));
    ASSERT_TRUE(pool.Open("prologue", false));
    EXPECT_EQ(pool.GetReadFlagsPath(), archive.SaveFolder() + "prologue.tbr");
}

class ReadFlagsFile : public ::testing::Test {
  protected:
    // Each test gets its own temporary folder with the flags pointed at "s.tbr" inside it.
    void SetUp() override { flags.SetPath(dir / "s.tbr"); }
    test::TempDir dir;
    ReadFlags flags;
};

TEST_F(ReadFlagsFile, SavingTwiceWithoutAMarkWritesOnce) {
    flags.MarkRead(4);
    ASSERT_TRUE(flags.Save());
    EXPECT_FALSE(flags.IsDirty());
    std::filesystem::remove(dir / "s.tbr");
    // The second Save reports success without writing, which shows because the removed file does
    // not come back.
    EXPECT_TRUE(flags.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "s.tbr"));
}

TEST_F(ReadFlagsFile, AFailedWriteKeepsTheFlagsDirtyAndTheOldFileWhole) {
    flags.MarkRead(1);
    ASSERT_TRUE(flags.Save());
    const std::vector<u8> old = dir.Read("s.tbr");
    flags.MarkRead(2);
    // A path into a folder that does not exist makes the write fail.
    flags.SetPath(dir / "missing-folder/s.tbr");
    EXPECT_FALSE(flags.Save());
    EXPECT_TRUE(flags.IsDirty());
    flags.SetPath(dir / "s.tbr");
    EXPECT_EQ(dir.Read("s.tbr"), old);
    EXPECT_TRUE(flags.Save());  // retried once it can succeed
    ReadFlags loaded;
    loaded.SetPath(dir / "s.tbr");
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.IsRead(1));
    EXPECT_TRUE(loaded.IsRead(2));
}

TEST_F(ReadFlagsFile, DamagedOrShortFilesLoadAllClear) {
    const auto tbr = [](const std::vector<u8>& bitmap) {
        // Builds a file the way InflateTbr expects to read it: four zero bytes followed by the
        // compress output.
        std::vector<u8> file(4 + compressBound(bitmap.size()), 0);
        uLongf length = file.size() - 4;
        compress(file.data() + 4, &length, bitmap.data(), bitmap.size());
        file.resize(4 + length);
        return file;
    };
    // Random bits, so half of the stream cannot inflate to a whole bitmap.
    std::mt19937 rng(7);
    std::vector<u8> full(kReadFlagBytes);
    for (u8& byte : full) byte = static_cast<u8>(rng());
    // The top bit of the last byte is id 65535, which the good file must load as read.
    full.back() |= 0x80;
    std::vector<u8> good = tbr(full);
    std::vector<u8> badHeader = good;
    badHeader[0] = 1;
    std::vector<u8> badChecksum = good;
    // Flipping the last byte damages the zlib stream's Adler-32 trailer.
    badChecksum.back() ^= 0x01;
    const std::vector<std::pair<const char*, std::vector<u8>>> files = {
        {"short stream", tbr(std::vector<u8>(kReadFlagBytes - 1, 0xFF))},
        {"bad header", badHeader},
        {"bad checksum", badChecksum},
        {"truncated", std::vector<u8>(good.begin(), good.begin() + good.size() / 2)},
        {"garbage", {0, 0, 0, 0, 1, 2, 3, 4, 5}},
        {"empty", {}},
    };
    // Marking 9 before each Load shows that a failed load clears every bit and leaves the flags
    // clean, rather than keeping what was held.
    for (const auto& [label, bytes] : files) {
        dir.Write("s.tbr", bytes);
        flags.MarkRead(9);
        EXPECT_FALSE(flags.Load()) << label;
        EXPECT_FALSE(flags.IsRead(9)) << label;
        EXPECT_FALSE(flags.IsRead(0)) << label;
        EXPECT_FALSE(flags.IsDirty()) << label;
    }
    std::filesystem::remove(dir / "s.tbr");
    // A missing file also loads as failed.
    EXPECT_FALSE(flags.Load());
    dir.Write("s.tbr", good);
    EXPECT_TRUE(flags.Load());
    EXPECT_TRUE(flags.IsRead(65535));
}

// Without SetPath there is no file, so both Save and Load report failure even with a dirty mark.
TEST(ReadFlags, WithoutAPathNothingLoadsOrSaves) {
    ReadFlags flags;
    flags.MarkRead(1);
    EXPECT_FALSE(flags.Save());
    EXPECT_FALSE(flags.Load());
}

}  // namespace
}  // namespace vosk
