/*
 * Checks ZArchiveFileReader3 against archives written by PazWriter: a base file "<name>.paz",
 * volumes "<name>.pazA", "<name>.pazB" and so on once volumeSize is exceeded, and numbered patch
 * archives whose entries override the base. Entries are stored plain or zlib-compressed. For keyed
 * kinds the reader gets per-kind Blowfish keys, and for some kinds byte tables, which KeyedReader
 * sets up. Each test writes an archive into a temporary folder, opens it, and compares what
 * ReadAll returns with Pattern data regenerated from the same size and seed. Later tests cover
 * hand-built damaged indexes, failure reporting, ArcFourDummyFileReader, ArchiveSet and key
 * override files.
 */
#include "core/ZArchiveFileReader3.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <random>

#include "core/ArcFourDummyFileReader.h"
#include "core/ArchiveSet.h"
#include "support/TempDir.h"
#include "tools/paz/PazWriter.h"

namespace vosk {
namespace {

using paz::ArchiveLayout;
using paz::EntryOptions;
using paz::PazWriter;

// Alternates 64-byte blocks. Even blocks repeat their block number (bytes 0-63 are 0, bytes
// 128-191 are 2) and odd blocks come from mt19937. The same size and seed always give the same
// bytes, so an expected copy can be rebuilt at read time.
std::vector<u8> Pattern(size_t size, u32 seed) {
    std::mt19937 rng(seed);
    std::vector<u8> out(size);
    // Half random, half runs, so compressed entries are neither trivial nor incompressible.
    for (size_t i = 0; i < size; ++i)
        out[i] = (i / 64) % 2 ? static_cast<u8>(rng()) : static_cast<u8>(i / 64);
    return out;
}

// Gives a reader the keys the engine gives the reader of `kind`.
class KeyedReader {
  public:
    // ArchiveKeyRow picks this kind's row in the key tables. The index key is always set. Entries
    // get either byte tables or the entry key, depending on the kind, and the stream key is always
    // the archive data key.
    explicit KeyedReader(int kind, const ArchiveKeys& keys = ArchiveKeys::Defaults()) {
        const int row = ArchiveKeyRow(kind);
        indexKey_.SetKey(keys.indexKeys[row].data(), kArchiveKeyLength);
        entryKey_.SetKey(keys.entryKeys[row].data(), kArchiveKeyLength);
        // The reader is handed the addresses of this object's own key members, not of a temporary.
        reader.SetIndexKey(&indexKey_);
        if (ArchiveKindHasByteTables(kind)) {
            reader.CreateByteTables();
        } else {
            reader.SetEntryKey(&entryKey_);
        }
        reader.SetStreamKey(keys.dataKeys[kArchiveDataKey]);
    }

    ZArchiveFileReader3 reader;

  private:
    BlowfishEncryptionKey indexKey_, entryKey_;
};

// Reads in pieces of the given size until Read returns zero or less. An error ends the loop like
// the end of the entry, so it shows up as a short or mismatched result.
std::vector<u8> ReadAll(FileReader& r, u32 piece) {
    std::vector<u8> out;
    std::vector<u8> buffer(piece);
    for (;;) {
        const i32 n = r.Read(buffer.data(), piece);
        if (n <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    return out;
}

struct StorageCase {
    const char* label;
    int kind;
    bool compress;
    bool rc4;
};

class ArchiveRoundTrip : public ::testing::TestWithParam<StorageCase> {};

// Sizes 0, 1, 7, 8, 4095, 4096 and 70000 cover an empty entry, values on either side of an 8-byte
// block and of a 4096-byte piece, and an entry spanning many pieces. Each entry is reopened for
// every piece size, so each read starts at byte 0.
TEST_P(ArchiveRoundTrip, EveryEntryReadsBackWholeAndInPieces) {
    const StorageCase& c = GetParam();
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    test::TempDir dir;
    PazWriter writer(paz::LayoutForKind(c.kind, 0, keys));
    const std::vector<size_t> sizes = {0, 1, 7, 8, 4095, 4096, 70000};
    EntryOptions options{c.compress, std::nullopt};
    // In the rc4 cases the writer stores entries under the sound data key. Reading unwraps them
    // through ArcFourDummyFileReader, loaded with the same key text.
    if (c.rc4) options.dataKey = keys.dataKeys[kSoundDataKey];
    for (size_t i = 0; i < sizes.size(); ++i)
        writer.Add("e" + std::to_string(i) + ".ogg", Pattern(sizes[i], u32(i)), options);
    ASSERT_TRUE(writer.Write(dir / "arc"));

    KeyedReader keyed(c.kind);
    ASSERT_TRUE(keyed.reader.Open((dir / "arc").c_str()));
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "e" + std::to_string(i) + ".ogg";
        const auto expected = Pattern(sizes[i], u32(i));
        for (u32 piece : {1u, 7u, 4096u, 100000u}) {
            ASSERT_TRUE(keyed.reader.OpenEntry(name)) << name;
            EXPECT_EQ(keyed.reader.GetSize(), sizes[i]);
            // The entry mode is 1 for a zlib entry and 0 for a stored one.
            EXPECT_EQ(keyed.reader.GetEntryMode(), c.compress ? 1u : 0u);
            if (c.rc4) {
                ArcFourDummyFileReader wrapped;
                ASSERT_TRUE(wrapped.Load(&keyed.reader, keys.dataKeys[kSoundDataKey].c_str()));
                EXPECT_EQ(ReadAll(wrapped, piece), expected) << name << " piece " << piece;
            } else {
                EXPECT_EQ(ReadAll(keyed.reader, piece), expected) << name << " piece " << piece;
            }
        }
    }
}

// The lambda turns each case's label into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    StorageModes, ArchiveRoundTrip,
    ::testing::Values(StorageCase{"WholeEntryStored", kArchiveVoice, false, false},
                      StorageCase{"WholeEntryZlib", kArchiveVoice, true, false},
                      StorageCase{"WholeEntryRc4Wrapped", kArchiveVoice, false, true},
                      StorageCase{"KeyStreamStored", kArchiveMov, false, false},
                      StorageCase{"KeyStreamZlib", kArchiveMov, true, false},
                      StorageCase{"SharedRowReader", kArchiveSe2, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

// With the default layout, PazWriter writes no keys, and a reader constructed with a path is ready
// without a separate Open.
TEST(ZArchiveFileReader3, PlainArchiveWithoutKeys) {
    test::TempDir dir;
    PazWriter writer;
    writer.Add("a.txt", Pattern(5000, 1));
    writer.Add("b.txt", Pattern(5000, 2), {true, std::nullopt});
    ASSERT_TRUE(writer.Write(dir / "plain"));
    ZArchiveFileReader3 reader((dir / "plain").c_str());
    ASSERT_TRUE(reader.IsReady());
    for (const char* name : {"a.txt", "b.txt"}) {
        ASSERT_TRUE(reader.OpenEntry(name));
        EXPECT_EQ(ReadAll(reader, 333), Pattern(5000, name[0] == 'a' ? 1 : 2));
    }
    EXPECT_FALSE(reader.OpenEntry("c.txt"));
}

// Lookup order is the base first and then patches by number. Within the base the first duplicate
// wins, and within a patch the last one does. So "b" comes from data2 and "c" from data4, although
// data3 does not exist.
TEST(ZArchiveFileReader3, PatchesOverrideByNumber) {
    test::TempDir dir;
    auto text = [](const std::string& s) { return std::vector<u8>(s.begin(), s.end()); };
    PazWriter base;
    base.Add("a", text("base-a"));
    base.Add("b", text("base-b"));
    base.Add("b", text("base-b-second"));  // within the base the first wins
    base.Add("c", text("base-c"));
    ASSERT_TRUE(base.Write(dir / "data"));
    PazWriter patch2;
    patch2.Add("b", text("patch2-b"));
    patch2.Add("c", text("patch2-c"));
    ASSERT_TRUE(patch2.Write(dir / "data2"));
    PazWriter patch4;  // patch 3 is missing; 4 still mounts
    patch4.Add("c", text("patch4-c-first"));
    patch4.Add("c", text("patch4-c"));  // within a patch the last wins
    ASSERT_TRUE(patch4.Write(dir / "data4"));

    ZArchiveFileReader3 reader;
    ASSERT_TRUE(reader.Open((dir / "data").c_str()));
    const std::pair<const char*, const char*> expected[] = {
        {"a", "base-a"}, {"b", "patch2-b"}, {"c", "patch4-c"}};
    for (const auto& [name, content] : expected) {
        ASSERT_TRUE(reader.OpenEntry(name));
        const auto bytes = ReadAll(reader, 64);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    }
}

TEST(ZArchiveFileReader3, DamagedPatchIsSkippedWhole) {
    test::TempDir dir;
    PazWriter base;
    base.Add("a", {1});
    ASSERT_TRUE(base.Write(dir / "data"));
    // Twenty zero bytes are too short for a header. The broken patch is ignored and the base still
    // opens and serves "a".
    dir.Write("data1.paz", std::vector<u8>(20, 0));  // shorter than a header
    ZArchiveFileReader3 reader;
    ASSERT_TRUE(reader.Open((dir / "data").c_str()));
    ASSERT_TRUE(reader.OpenEntry("a"));
}

TEST(ZArchiveFileReader3, EntriesInVolumesReadFromTheirVolume) {
    test::TempDir dir;
    ArchiveLayout layout = paz::LayoutForKind(kArchiveBg, 0, ArchiveKeys::Defaults());
    // With volumeSize 10000, six 6000-byte entries (odd ones compressed) cannot fit in one file,
    // so the writer spills into bg.pazA and bg.pazB. Each entry is then read from whichever file
    // holds it.
    layout.volumeSize = 10000;
    PazWriter writer(layout);
    for (u32 i = 0; i < 6; ++i)
        writer.Add("v" + std::to_string(i), Pattern(6000, i), {i % 2 == 1, std::nullopt});
    ASSERT_TRUE(writer.Write(dir / "bg"));
    ASSERT_TRUE(std::filesystem::exists(dir / "bg.pazA"));
    ASSERT_TRUE(std::filesystem::exists(dir / "bg.pazB"));

    KeyedReader keyed(kArchiveBg);
    ASSERT_TRUE(keyed.reader.Open((dir / "bg").c_str()));
    for (u32 i = 0; i < 6; ++i) {
        ASSERT_TRUE(keyed.reader.OpenEntry("v" + std::to_string(i)));
        EXPECT_EQ(ReadAll(keyed.reader, 1000), Pattern(6000, i)) << i;
    }
}

// The volumes are looked for until one is missing; an entry past the last one found names that
// missing volume as its cause (once the files before it end where an entry starts), while a last
// volume that breaks off inside an entry is told as cut short.
TEST(ZArchiveFileReader3, AMissingVolumeIsNamedAsTheCause) {
    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        std::function<void(const std::string& dir)> damage;
        // The four causes are expected from OpenEntry on v0-v3 in order, each read through
        // LastFailure after that call.
        std::array<std::string, 4> causes;  // per entry; empty: it reads whole
    };
    const std::string missingA = "volume bg.pazA is missing";
    const std::string missingB = "volume bg.pazB is missing";
    const Case cases[] = {
        {"B removed",
         [](const std::string& d) { fs::remove(d + "/bg.pazB"); },
         {"", "", missingB, missingB}},
        {"A removed",
         [](const std::string& d) { fs::remove(d + "/bg.pazA"); },
         {"", missingA, missingA, missingA}},
        {"C cut inside its entry",
         [](const std::string& d) { fs::resize_file(d + "/bg.pazC", 100); },
         {"", "", "", "data cut short: needs 6000 bytes at offset 0, the file has 100"}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        ArchiveLayout layout = paz::LayoutForKind(kArchiveBg, 0, ArchiveKeys::Defaults());
        layout.volumeSize = 10000;  // one entry to a file: "bg.paz", then "A", "B" and "C"
        PazWriter writer(layout);
        for (u32 i = 0; i < 4; ++i) writer.Add("v" + std::to_string(i), Pattern(6000, i));
        ASSERT_TRUE(writer.Write(dir / "bg"));
        ASSERT_TRUE(fs::exists(dir / "bg.pazC"));
        // Damages one file before opening. With A removed, the search stops there, so B and C are
        // never found and v1-v3 all name A as the cause.
        c.damage(dir.path());

        KeyedReader keyed(kArchiveBg);
        ASSERT_TRUE(keyed.reader.Open((dir / "bg").c_str())) << c.label;
        for (u32 i = 0; i < 4; ++i) {
            const bool opened = keyed.reader.OpenEntry("v" + std::to_string(i));
            EXPECT_EQ(opened, c.causes[i].empty()) << c.label << " v" << i;
            EXPECT_EQ(keyed.reader.LastFailure().cause, c.causes[i]) << c.label << " v" << i;
            if (opened) {
                EXPECT_EQ(ReadAll(keyed.reader, 1000), Pattern(6000, i)) << c.label;
            }
        }
        // Only a missing-volume cause is checked through DescribeFailure, which reports it against
        // the base archive "bg.paz".
        const bool named = c.causes[3].rfind("volume ", 0) == 0;
        if (named) {
            EXPECT_EQ(DescribeFailure(keyed.reader.LastFailure()),
                      " in \"bg.paz\": " + c.causes[3]);
        }
        // substr(7, 7) skips "volume " (7 characters) and takes the 7-character name, so "volume
        // bg.pazB is missing" gives "bg.pazB".
        EXPECT_EQ(keyed.reader.MissingVolumeName(), named ? c.causes[3].substr(7, 7) : "")
            << c.label;
    }
}

// An empty entry packed last starts where the data ends, as an entry in a next volume would, but
// it takes no bytes: no volume is missing, and the entry opens as an empty one.
TEST(ZArchiveFileReader3, AnEmptyLastEntryIsNoSignOfAMissingVolume) {
    // Covers both key kinds, each as a single file and split into volumes, because the empty last
    // entry sits at the data's end in both layouts.
    for (const int kind : {kArchiveScr, kArchiveMov}) {
        for (const u64 volumeSize : {u64{0}, u64{10000}}) {
            SCOPED_TRACE(std::string(ArchiveKindName(kind)) + " " + std::to_string(volumeSize));
            test::TempDir dir;
            ArchiveLayout layout = paz::LayoutForKind(kind, 0, ArchiveKeys::Defaults());
            layout.volumeSize = volumeSize;
            PazWriter writer(layout);
            for (u32 i = 0; i < 3; ++i) writer.Add("v" + std::to_string(i), Pattern(6000, i));
            writer.Add("yy.sc", {});
            ASSERT_TRUE(writer.Write(dir / "arc"));

            KeyedReader keyed(kind);
            ASSERT_TRUE(keyed.reader.Open((dir / "arc").c_str()));
            EXPECT_EQ(keyed.reader.MissingVolumeName(), "");
            for (u32 i = 0; i < 3; ++i) {
                EXPECT_TRUE(keyed.reader.OpenEntry("v" + std::to_string(i))) << i;
                EXPECT_EQ(ReadAll(keyed.reader, 1000), Pattern(6000, i)) << i;
            }
            EXPECT_TRUE(keyed.reader.OpenEntry("yy.sc")) << keyed.reader.LastFailure().cause;
            EXPECT_TRUE(ReadAll(keyed.reader, 1000).empty());
        }
    }
}

TEST(ZArchiveFileReader3, ArchivesVolumesAndPatchesAreFoundRegardlessOfCase) {
    test::TempDir dir;
    ArchiveLayout layout = paz::LayoutForKind(kArchiveBg, 0, ArchiveKeys::Defaults());
    layout.volumeSize = 10000;
    PazWriter writer(layout);
    for (u32 i = 0; i < 4; ++i) writer.Add("v" + std::to_string(i), Pattern(6000, i));
    ASSERT_TRUE(writer.Write(dir / "bg"));
    PazWriter patch(paz::LayoutForKind(kArchiveBg, 1, ArchiveKeys::Defaults()));
    patch.Add("v3", Pattern(100, 9));
    ASSERT_TRUE(patch.Write(dir / "bg1"));
    // Renames the base, both volumes and the patch to mixed case. The reader still finds all of
    // them by name regardless of case.
    for (const auto& [from, to] : {std::pair{"bg.paz", "BG.PAZ"}, std::pair{"bg.pazA", "Bg.pazA"},
                                   std::pair{"bg.pazB", "BG.PAZB"}, std::pair{"bg1.paz", "BG1.Paz"}})
        std::filesystem::rename(dir / from, dir / to);

    KeyedReader keyed(kArchiveBg);
    ASSERT_TRUE(keyed.reader.Open((dir / "bg").c_str()));
    for (u32 i = 0; i < 3; ++i) {
        ASSERT_TRUE(keyed.reader.OpenEntry("v" + std::to_string(i)));
        EXPECT_EQ(ReadAll(keyed.reader, 1000), Pattern(6000, i)) << i;
    }
    ASSERT_TRUE(keyed.reader.OpenEntry("v3"));
    EXPECT_EQ(ReadAll(keyed.reader, 1000), Pattern(100, 9));
    // Without a base archive of any case there is nothing to open.
    std::filesystem::remove(dir / "BG.PAZ");
    // With the base gone, Open fails even though the volumes and the patch remain.
    EXPECT_FALSE(keyed.reader.Open((dir / "bg").c_str()));
}

TEST(ZArchiveFileReader3, PatchArchivesHaveNoVolumes) {
    test::TempDir dir;
    PazWriter base;
    base.Add("a", Pattern(100, 1));
    ASSERT_TRUE(base.Write(dir / "data"));
    ArchiveLayout layout;
    // A volume size of 4000 makes the writer put "second" in data2.pazA. Patch archives are opened
    // without their volumes, so only "first" can be found.
    layout.volumeSize = 4000;
    PazWriter patch(layout);
    patch.Add("first", Pattern(3000, 2));
    patch.Add("second", Pattern(3000, 3));
    ASSERT_TRUE(patch.Write(dir / "data2"));
    ASSERT_TRUE(std::filesystem::exists(dir / "data2.pazA"));

    ZArchiveFileReader3 reader;
    ASSERT_TRUE(reader.Open((dir / "data").c_str()));
    ASSERT_TRUE(reader.OpenEntry("first"));
    EXPECT_EQ(ReadAll(reader, 1000), Pattern(3000, 2));
    EXPECT_FALSE(reader.OpenEntry("second"));  // it lies in "data2.pazA"
}

TEST(ZArchiveFileReader3, NamesFoldAsciiCapitalsOnly) {
    test::TempDir dir;
    PazWriter writer;
    const std::string kana = "\x83\x41";  // a double-byte character whose second byte is "A"
    writer.Add("BG\\Sky.PNG", {1});
    writer.Add(kana + "X.TXT", {2});
    ASSERT_TRUE(writer.Write(dir / "n"));
    ZArchiveFileReader3 reader((dir / "n").c_str());

    struct Case {
        std::string name;
        bool found;
        std::string resolved;
    };
    // Only ASCII capitals are lowered, and GetName gives the lowered stored name. A leading
    // bracketed prefix is dropped, and the "[mono]bg]" row shows the cut falls after the last ']'.
    // Lowering the byte after a lead byte would make a different name, so "\x83\x61x.txt" misses.
    // '/' is not treated as '\\'.
    const Case cases[] = {
        {"bg\\sky.png", true, "bg\\sky.png"},
        {"Bg\\SKY.png", true, "bg\\sky.png"},
        {"[blur,3]BG\\sky.png", true, "bg\\sky.png"},
        {"[gamma=2.0][hflip]bg\\sky.png", true, "bg\\sky.png"},
        {"[mono]bg]bg\\sky.png", true, "bg\\sky.png"},
        {kana + "x.txt", true, kana + "x.txt"},
        {"\x83\x61x.txt", false, ""},
        {"bg/sky.png", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader.OpenEntry(c.name), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(reader.GetName(), c.resolved);
        }
    }
}

TEST(ZArchiveFileReader3, SeeksLandOnTheByteInEveryMode) {
    test::TempDir dir;
    const auto data = Pattern(50000, 9);
    PazWriter keyed(paz::LayoutForKind(kArchiveSt, 0, ArchiveKeys::Defaults()));
    keyed.Add("stored", data);
    keyed.Add("zlib", data, {true, std::nullopt});
    ASSERT_TRUE(keyed.Write(dir / "st"));
    PazWriter streams(paz::LayoutForKind(kArchiveMov, 0, ArchiveKeys::Defaults()));
    streams.Add("stored", data);
    streams.Add("zlib", data, {true, std::nullopt});
    ASSERT_TRUE(streams.Write(dir / "mov"));

    KeyedReader st(kArchiveSt), mov(kArchiveMov);
    ASSERT_TRUE(st.reader.Open((dir / "st").c_str()));
    ASSERT_TRUE(mov.reader.Open((dir / "mov").c_str()));
    for (ZArchiveFileReader3* reader : {&st.reader, &mov.reader}) {
        for (const char* name : {"stored", "zlib"}) {
            ASSERT_TRUE(reader->OpenEntry(name));
            // The positions go backward and forward and include the first and last byte, so each
            // mode must land on the byte whatever the previous position was.
            for (u32 position : {30000u, 70u, 0u, 49999u, 12345u}) {
                ASSERT_TRUE(reader->Seek(position)) << name << " " << position;
                u8 buffer[100];
                const i32 n = reader->Read(buffer, sizeof buffer);
                // At most 100 bytes are read, and fewer near the end: from 49999 only 1 byte is
                // left of 50000.
                const i32 expected = static_cast<i32>(std::min<u32>(100, 50000 - position));
                ASSERT_EQ(n, expected) << name << " " << position;
                EXPECT_TRUE(std::equal(buffer, buffer + n, data.begin() + position))
                    << name << " " << position;
            }
        }
    }
}

// A stored read returns the entry's own 10 bytes and does not run into "next", which follows it in
// the file. The next read returns 0.
TEST(ZArchiveFileReader3, StoredReadStopsAtTheEntryEnd) {
    test::TempDir dir;
    PazWriter writer;
    writer.Add("ten", std::vector<u8>(10, 7));
    writer.Add("next", std::vector<u8>(10, 8));
    ASSERT_TRUE(writer.Write(dir / "s"));
    ZArchiveFileReader3 reader((dir / "s").c_str());
    ASSERT_TRUE(reader.OpenEntry("ten"));
    std::vector<u8> buffer(4096);
    EXPECT_EQ(reader.Read(buffer.data(), 4096), 10);
    EXPECT_EQ(reader.Read(buffer.data(), 4096), 0);
}

// A clone taken from a keyed reader opens and reads the entry correctly for both kinds.
TEST(ZArchiveFileReader3, CloneOfAKeyedReaderReads) {
    test::TempDir dir;
    for (int kind : {kArchiveScr, kArchiveMov}) {
        PazWriter writer(paz::LayoutForKind(kind, 0, ArchiveKeys::Defaults()));
        writer.Add("x", Pattern(3000, 3));
        ASSERT_TRUE(writer.Write(dir / "k"));
        KeyedReader keyed(kind);
        ASSERT_TRUE(keyed.reader.Open((dir / "k").c_str()));
        auto clone = keyed.reader.Clone();
        ASSERT_TRUE(clone->OpenEntry("x")) << kind;
        EXPECT_EQ(ReadAll(*clone, 512), Pattern(3000, 3)) << kind;
    }
}

// The archive is written with sys keys but opened with bgm keys. Open fails, the reader stays not
// ready, and Read gives -1.
TEST(ZArchiveFileReader3, WrongKeyFailsToOpenAndLeavesNoSources) {
    test::TempDir dir;
    PazWriter writer(paz::LayoutForKind(kArchiveSys, 0, ArchiveKeys::Defaults()));
    writer.Add("x", Pattern(100, 1));
    ASSERT_TRUE(writer.Write(dir / "sys"));
    KeyedReader wrong(kArchiveBgm);
    EXPECT_FALSE(wrong.reader.Open((dir / "sys").c_str()));
    EXPECT_FALSE(wrong.reader.IsReady());
    EXPECT_EQ(wrong.reader.Read(nullptr, 0), -1);
}

// Little-endian, low byte first.
std::vector<u8> U32Bytes(u32 v) {
    return {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
}

// An unkeyed archive assembled by hand, so the index can say anything.
std::vector<u8> HandMadeArchive(const std::vector<u8>& index, const std::vector<u8>& data) {
    // Layout: a header of kPazHeaderLength bytes, the index length as four bytes, the index
    // itself, and then the data.
    std::vector<u8> file(kPazHeaderLength, 0);
    const auto length = U32Bytes(static_cast<u32>(index.size()));
    file.insert(file.end(), length.begin(), length.end());
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// One record per name: the count, the NUL-ended name, the 64-bit offset as low then high half,
// then the remaining four 32-bit fields in argument order. The count may claim more records than
// follow.
std::vector<u8> IndexOf(const std::string& name, u64 offset, u32 size, u32 compressed, u32 stored,
                        u32 mode, u32 count = 1) {
    std::vector<u8> index = U32Bytes(count);
    index.insert(index.end(), name.begin(), name.end());
    index.push_back(0);
    for (u32 v : {u32(offset), u32(offset >> 32), size, compressed, stored, mode}) {
        const auto b = U32Bytes(v);
        index.insert(index.end(), b.begin(), b.end());
    }
    return index;
}

TEST(ZArchiveFileReader3, BadIndexesFailCleanly) {
    struct Case {
        const char* label;
        std::vector<u8> index;
        bool opens;
    };
    // Data starts after the header, the 4-byte length and the 30-byte index for "x" (4 count + 2
    // name bytes + 24 field bytes), which is kPazHeaderLength + 34.
    const u64 dataAt = kPazHeaderLength + 4 + IndexOf("x", 0, 0, 0, 0, 0).size();
    // Broken structure (a count of 1000 with one record, a name without its NUL, fewer than four
    // index bytes) fails Open. Out-of-range places pass Open but fail OpenEntry, including an
    // offset just under 2^64 that would wrap if its size were added.
    const std::vector<Case> cases = {
        {"count beyond the index", IndexOf("x", dataAt, 4, 4, 4, 0, 1000), false},
        {"name without its NUL", U32Bytes(1), false},
        {"index shorter than a count", {1, 0}, false},
        {"offset past the data", IndexOf("x", dataAt + 100, 4, 4, 4, 0), true},
        {"size past the data", IndexOf("x", dataAt, 400, 400, 400, 0), true},
        {"offset near 2^64", IndexOf("x", ~u64{0} - 2, 4, 4, 4, 0), true},
        {"compressed length past the data", IndexOf("x", dataAt, 4, 4, 40000, 1), true},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        dir.Write("bad.paz", HandMadeArchive(c.index, {1, 2, 3, 4}));
        ZArchiveFileReader3 reader;
        EXPECT_EQ(reader.Open((dir / "bad").c_str()), c.opens) << c.label;
        EXPECT_FALSE(reader.OpenEntry("x")) << c.label;
    }
}

TEST(ZArchiveFileReader3, DamagedZlibStreamReadsAsFailure) {
    test::TempDir dir;
    PazWriter writer;
    writer.Add("z", Pattern(20000, 4), {true, std::nullopt});
    ASSERT_TRUE(writer.Write(dir / "z"));
    auto bytes = dir.Read("z.paz");
    // Spoil the stream a little way in, after some output has been produced.
    for (size_t i = bytes.size() - 200; i < bytes.size() - 100; ++i) bytes[i] ^= 0x5A;
    dir.Write("z.paz", bytes);
    ZArchiveFileReader3 reader((dir / "z").c_str());
    ASSERT_TRUE(reader.OpenEntry("z"));
    std::vector<u8> buffer(1000);
    i32 n = 0;
    u32 total = 0;
    while ((n = reader.Read(buffer.data(), 1000)) > 0) total += static_cast<u32>(n);
    EXPECT_EQ(n, -1);
    EXPECT_LT(total, 20000u);
}

// A reader tells why an entry failed where it failed: the archive file it looked in and the
// cause; a whole-entry load hands the cause on, and the next entry that opens clears it.
TEST(ZArchiveFileReader3, FailuresNameTheArchiveAndTheCause) {
    const u64 dataAt = kPazHeaderLength + 4 + IndexOf("x", 0, 0, 0, 0, 0).size();
    // The file is the data offset plus the four data bytes, and each cause quotes this size.
    const std::string fileSize = std::to_string(dataAt + 4);
    const struct {
        const char* label;
        std::vector<u8> index;
        const char* entry;
        std::string cause;
    } cases[] = {
        {"not listed", IndexOf("x", dataAt, 4, 4, 4, 0), "y", "not listed"},
        {"size past the data", IndexOf("x", dataAt, 400, 400, 400, 0), "x",
         "data cut short: needs 400 bytes at offset " + std::to_string(dataAt) +
             ", the file has " + fileSize},
        {"offset past the data", IndexOf("x", dataAt + 100, 4, 4, 4, 0), "x",
         "data cut short: needs 4 bytes at offset " + std::to_string(dataAt + 100) +
             ", the file has " + fileSize},
        {"compressed length past the data", IndexOf("x", dataAt, 4, 4, 40000, 1), "x",
         "data cut short: needs 40000 bytes at offset " + std::to_string(dataAt) +
             ", the file has " + fileSize},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        dir.Write("bad.paz", HandMadeArchive(c.index, {1, 2, 3, 4}));
        ZArchiveFileReader3 reader((dir / "bad").c_str());
        EXPECT_FALSE(reader.OpenEntry(c.entry)) << c.label;
        EXPECT_EQ(reader.LastFailure().file, "bad.paz") << c.label;
        EXPECT_EQ(reader.LastFailure().cause, c.cause) << c.label;
        EXPECT_EQ(DescribeFailure(reader.LastFailure()), " in \"bad.paz\": " + c.cause) << c.label;
    }

    PazWriter writer;
    writer.Add("z", Pattern(20000, 4), {true, std::nullopt});
    writer.Add("plain", Pattern(100, 5));
    ASSERT_TRUE(writer.Write(dir / "z"));
    auto bytes = dir.Read("z.paz");
    // A separate reader looks up where "z" starts, so the 100 spoilt bytes land inside its
    // compressed data.
    const PazEntry spoilt = ZArchiveFileReader3((dir / "z").c_str()).Entries().at("z");
    for (u64 i = spoilt.offset + 100; i < spoilt.offset + 200; ++i) bytes[i] ^= 0x5A;
    dir.Write("z.paz", bytes);
    ZArchiveFileReader3 reader((dir / "z").c_str());
    ASSERT_TRUE(reader.OpenEntry("z"));
    ArcFourDummyFileReader whole;
    // A whole-entry load with no key text passes on the inflate failure and names "z.paz".
    EXPECT_FALSE(whole.Load(&reader, nullptr));
    EXPECT_EQ(whole.LastFailure().file, "z.paz");
    EXPECT_EQ(whole.LastFailure().cause.rfind("inflate failed: ", 0), 0u)
        << whole.LastFailure().cause;
    // A successful OpenEntry clears the previous failure, so DescribeFailure gives "".
    ASSERT_TRUE(reader.OpenEntry("plain"));
    EXPECT_EQ(DescribeFailure(reader.LastFailure()), "");
}

TEST(ZArchiveFileReader3, TruncatedArchivesNeverReadWrongData) {
    test::TempDir dir;
    PazWriter writer(paz::LayoutForKind(kArchiveSe, 0, ArchiveKeys::Defaults()));
    writer.Add("a", Pattern(300, 1));
    writer.Add("b", Pattern(300, 2), {true, std::nullopt});
    ASSERT_TRUE(writer.Write(dir / "full"));
    const auto full = dir.Read("full.paz");
    // Tries every prefix length of the file. Open or OpenEntry may refuse, but any bytes that do
    // arrive must match the start of the real entry.
    for (size_t length = 0; length < full.size(); ++length) {
        dir.Write("cut.paz", std::vector<u8>(full.begin(), full.begin() + length));
        KeyedReader keyed(kArchiveSe);
        if (!keyed.reader.Open((dir / "cut").c_str())) continue;
        for (const char* name : {"a", "b"}) {
            if (!keyed.reader.OpenEntry(name)) continue;
            std::vector<u8> buffer(300);
            const i32 n = keyed.reader.Read(buffer.data(), 300);
            // Whatever arrives is a prefix of the real entry; a short stream is an error.
            if (n > 0) {
                const auto expected = Pattern(300, name[0] == 'a' ? 1 : 2);
                EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + n, expected.begin()))
                    << length;
            }
        }
    }
}

TEST(ArcFourDummyFileReader, SeeksWithinTheLoadedEntry) {
    test::TempDir dir;
    PazWriter writer;
    writer.Add("Voice.ogg", Pattern(100, 5));
    ASSERT_TRUE(writer.Write(dir / "v"));
    ZArchiveFileReader3 archive((dir / "v").c_str());
    ASSERT_TRUE(archive.OpenEntry("voice.ogg"));

    ArcFourDummyFileReader plain;
    // Read before any Load gives -1.
    EXPECT_EQ(plain.Read(nullptr, 1), -1);
    ASSERT_TRUE(plain.Load(&archive, nullptr));
    EXPECT_EQ(ReadAll(plain, 64), Pattern(100, 5));
    // The entry is 100 bytes: seeking to 100 is refused, while 99 is allowed and leaves one byte
    // to read.
    EXPECT_FALSE(plain.Seek(100));
    ASSERT_TRUE(plain.Seek(99));
    u8 b[4];
    EXPECT_EQ(plain.Read(b, 4), 1);
    // OpenEntry only matches the loaded entry's resolved, lowered name exactly; another spelling
    // of the same name is refused.
    EXPECT_TRUE(plain.OpenEntry("voice.ogg"));
    EXPECT_FALSE(plain.OpenEntry("VOICE.ogg"));

    // Rewinds the archive entry before the second load.
    ASSERT_TRUE(archive.Seek(0));
    ArcFourDummyFileReader keyed;
    ASSERT_TRUE(keyed.Load(&archive, "Lp2vXw7n"));
    // The key text joins the resolved name, the size as eight hex digits (100 is 00000064) and the
    // given key.
    EXPECT_EQ(keyed.GetKeyText(), "voice.ogg 00000064 Lp2vXw7n");
    // With a key, the bytes read differ from the plain entry.
    EXPECT_NE(ReadAll(keyed, 64), Pattern(100, 5));
}

// Every kind except voice is written, so Open fails and FailedKind names voice. After voice is
// written, each kind finds its own entry, and indexes outside the range, such as 10 and -1, give
// nullptr.
TEST(ArchiveSet, OpensTheTenKindsAndNamesTheFirstMissing) {
    test::TempDir dir;
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        PazWriter writer(paz::LayoutForKind(kind, 0, keys));
        writer.Add(std::string("only-in-") + ArchiveKindName(kind), Pattern(64, u32(kind)));
        if (kind != kArchiveVoice) {
            ASSERT_TRUE(writer.Write(dir / ArchiveKindName(kind)));
        }
    }
    ArchiveSet set;
    EXPECT_FALSE(set.Open(dir.path(), keys));
    EXPECT_EQ(set.FailedKind(), kArchiveVoice);

    PazWriter voice(paz::LayoutForKind(kArchiveVoice, 0, keys));
    voice.Add("only-in-voice", Pattern(64, kArchiveVoice));
    ASSERT_TRUE(voice.Write(dir / "voice"));
    ASSERT_TRUE(set.Open(dir.path(), keys));
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        ASSERT_TRUE(set.Get(kind)->OpenEntry(std::string("only-in-") + ArchiveKindName(kind)))
            << kind;
    }
    EXPECT_EQ(set.Get(10), nullptr);
    EXPECT_EQ(set.Get(-1), nullptr);
}

TEST(ArchiveKeys, KeyFileOverridesAndReportsMalformedLines) {
    test::TempDir dir;
    ArchiveKeys keys = ArchiveKeys::Defaults();
    // An absent override file is not an error, and the defaults stay.
    EXPECT_TRUE(keys.LoadOverrides(dir / "absent.txt"));
    EXPECT_EQ(keys.dataKeys[kScriptDataKey], "Qm4tRz8k");

    // The file mixes a comment, CRLF and LF line ends and tab-separated name/value lines.
    // Sixty-four 'a' digits give bytes 0xAA, and keys not listed keep their defaults.
    dir.Write("k.txt",
              "# comment\r\nscriptKey\tAbCdEfGh\r\nindexKey3\t" + std::string(64, 'a') + "\n");
    ASSERT_TRUE(keys.LoadOverrides(dir / "k.txt"));
    EXPECT_EQ(keys.dataKeys[kScriptDataKey], "AbCdEfGh");
    EXPECT_EQ(keys.variableFileKey, kDefaultVariableFileKey);
    EXPECT_EQ(keys.indexKeys[3][0], 0xAA);

    // A bad line is reported by its number and name, never its value, and the good lines
    // around it still count.
    struct Case {
        const char* bad;
        const char* reported;
    };
    const Case cases[] = {
        {"scriptKey\tshort", "line 2 (scriptKey)"},
        {"indexKey3\tzz", "line 2 (indexKey3)"},
        {"entryKey10\t00", "line 2 (entryKey10)"},
        {"unknown\tsecret-value", "line 2 (unknown)"},
        {"noTab", "line 2"},
    };
    for (const Case& c : cases) {
        // A bad line between two good ones makes LoadOverrides return false. Both good lines still
        // apply and every other key keeps its previous value. The error starts with the file's
        // path, given once, and names the line number and key name, never the value.
        dir.Write("bad.txt", "soundKey\tSoundKy1\n" + std::string(c.bad) + "\nvariableFileKey\tv\n");
        std::string error;
        ArchiveKeys copy = keys;
        EXPECT_FALSE(copy.LoadOverrides(dir / "bad.txt", &error)) << c.bad;
        EXPECT_EQ(copy.dataKeys[kSoundDataKey], "SoundKy1") << c.bad;
        EXPECT_EQ(copy.variableFileKey, "v") << c.bad;
        EXPECT_EQ(copy.dataKeys[kScriptDataKey], keys.dataKeys[kScriptDataKey]) << c.bad;
        EXPECT_EQ(copy.indexKeys, keys.indexKeys) << c.bad;
        EXPECT_NE(error.find(c.reported), std::string::npos) << error;
        EXPECT_EQ(error.find(dir.path()), 0u) << error;
        EXPECT_EQ(error.find(dir.path(), 1), std::string::npos) << error;  // named once
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        EXPECT_EQ(error.find("short"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vosk
