/*
 * Runs the pazpack tool on temporary folders and reads its archives back with the engine's
 * readers. Scripts stay stored for the RC4-wrapped reader, while pictures and other files are
 * compressed, pictures deciphered with a per-entry RC4 key. Splitting into volumes and a patch
 * archive are checked through one reader opened on the base archive. Bad arguments end with status
 * 2 and an unusable key file with status 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ArcFourDummyFileReader.h"
#include "core/ArchiveSet.h"
#include "core/Rc4.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace vosk {
namespace {

int Pazpack(const std::string& arguments) {
    return test::RunTool(PAZPACK_PATH, arguments);
}

std::vector<u8> ReadEntry(FileReader& reader) {
    return test::ReadWholeEntry(reader);
}

std::vector<u8> Bytes(const std::string& s) {
    return std::vector<u8>(s.begin(), s.end());
}

TEST(Pazpack, PacksAFolderAsTheEngineReadsIt) {
    test::TempDir dir;
    const std::string script = ".message\t1\t\t\tHello\n";
    std::string picture(3000, 'p');
    dir.Write("in/start.sc", script);
    dir.Write("in/pics/Sky.png", picture);
    dir.Write("in/notes.txt", std::string(5000, 'n'));
    ASSERT_EQ(Pazpack("--kind scr --compress " + (dir / "in") + " " + (dir / "scr")), 0);

    const ArchiveKeys keys = ArchiveKeys::Defaults();
    BlowfishEncryptionKey indexKey, entryKey;
    // Both the index and entry Blowfish keys of the scr kind are needed to open that archive.
    indexKey.SetKey(keys.indexKeys[kArchiveScr].data(), kArchiveKeyLength);
    entryKey.SetKey(keys.entryKeys[kArchiveScr].data(), kArchiveKeyLength);
    ZArchiveFileReader3 reader;
    reader.SetIndexKey(&indexKey);
    reader.SetEntryKey(&entryKey);
    ASSERT_TRUE(reader.Open((dir / "scr").c_str()));

    // Scripts stay stored so the RC4-wrapped reader can decipher them.
    ASSERT_TRUE(reader.OpenEntry("start.sc"));
    EXPECT_EQ(reader.GetEntryMode(), 0u);
    ArcFourDummyFileReader wrapped;
    ASSERT_TRUE(wrapped.Load(&reader, keys.dataKeys[kScriptDataKey].c_str()));
    EXPECT_EQ(ReadEntry(wrapped), Bytes(script));

    // Pictures may be compressed: their loader deciphers the delivered bytes itself.
    ASSERT_TRUE(reader.OpenEntry("PICS\\SKY.PNG"));
    EXPECT_EQ(reader.GetEntryMode(), 1u);
    auto bytes = ReadEntry(reader);
    Rc4State state;
    const std::string keyText =
        MakeEntryKeyText("pics\\sky.png", 3000, keys.dataKeys[kPictureDataKey]);
    Rc4Init(&state, reinterpret_cast<const u8*>(keyText.c_str()), static_cast<i32>(keyText.size()));
    Rc4Crypt(&state, bytes.data(), static_cast<u32>(bytes.size()));
    EXPECT_EQ(bytes, Bytes(picture));

    ASSERT_TRUE(reader.OpenEntry("notes.txt"));
    // Compressed, yet its bytes come back plain without any deciphering.
    EXPECT_EQ(reader.GetEntryMode(), 1u);
    EXPECT_EQ(ReadEntry(reader), Bytes(std::string(5000, 'n')));
}

TEST(Pazpack, PatchesAndVolumes) {
    test::TempDir dir;
    dir.Write("base/a.bin", std::string(4000, 'a'));
    dir.Write("base/b.bin", std::string(4000, 'b'));
    dir.Write("base/c.bin", std::string(4000, 'c'));
    dir.Write("patch/b.bin", std::string("patched"));
    // Three 4000-byte files with a 5000-byte volume size force a second volume, mov.pazB; the
    // patch numbered 3 is written as mov3.
    ASSERT_EQ(Pazpack("--kind mov --volume-size 5000 " + (dir / "base") + " " + (dir / "mov")), 0);
    ASSERT_EQ(Pazpack("--kind mov --patch 3 " + (dir / "patch") + " " + (dir / "mov3")), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "mov.pazB"));

    const ArchiveKeys keys = ArchiveKeys::Defaults();
    BlowfishEncryptionKey indexKey;
    indexKey.SetKey(keys.indexKeys[kArchiveMov].data(), kArchiveKeyLength);
    ZArchiveFileReader3 reader;
    reader.SetIndexKey(&indexKey);
    // The mov kind is read with byte tables and a stream key instead of an entry key.
    reader.CreateByteTables();
    reader.SetStreamKey(keys.dataKeys[kArchiveDataKey]);
    ASSERT_TRUE(reader.Open((dir / "mov").c_str()));
    // The reader was opened only on mov, yet b.bin reads as "patched", so the patch archive's
    // entry is the one delivered.
    for (auto [name, content] :
         {std::pair{"a.bin", std::string(4000, 'a')}, std::pair{"b.bin", std::string("patched")},
          std::pair{"c.bin", std::string(4000, 'c')}}) {
        ASSERT_TRUE(reader.OpenEntry(name));
        EXPECT_EQ(ReadEntry(reader), Bytes(content)) << name;
    }
}

TEST(Pazpack, RefusesBadArguments) {
    test::TempDir dir;
    EXPECT_EQ(Pazpack(""), 2);
    EXPECT_EQ(Pazpack("--kind nosuch " + dir.path() + " " + (dir / "x")), 2);
    // Patch number 12 is refused as a bad argument.
    EXPECT_EQ(Pazpack("--patch 12 " + dir.path() + " " + (dir / "x")), 2);
    // A key file whose value is too short is rejected with status 1.
    dir.Write("bad-keys.txt", std::string("scriptKey\tshort\n"));
    EXPECT_EQ(Pazpack("--keys " + (dir / "bad-keys.txt") + " " + dir.path() + " " + (dir / "x")),
              1);
}

}  // namespace
}  // namespace vosk
