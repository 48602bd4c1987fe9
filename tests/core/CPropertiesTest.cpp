// The settings store: typed accessors, the plain file, the encoded files and their failures.
#include "core/CProperties.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Blowfish.h"
#include "core/MemBlock.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

using Bytes = std::vector<u8>;

// Copies the text's characters into a byte vector so file contents can be compared byte for byte.
Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A missing key gives an empty string, because Get clears its output on a miss.
std::string Value(CProperties& store, const std::string& key) {
    std::string value;
    store.Get(key, &value);
    return value;
}

// Reads the first four bytes as a little-endian 32-bit word; the caller must supply at least four.
// The top byte is cast to u32 so its shift does not land in an int's sign bit.
u32 Le32(const Bytes& b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (u32(b[3]) << 24);
}

// Inflates with zlib's uncompress into a buffer of the expected length, then trims it to what was
// produced. Any zlib error gives a marker text, so the comparison fails visibly instead of
// crashing.
std::string InflateText(const u8* data, size_t size, u32 length) {
    std::string text(length, '\0');
    uLongf produced = length;
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &produced, data, uLong(size)) != Z_OK) {
        return "<bad stream>";
    }
    text.resize(produced);
    return text;
}

// Counts every entry in the folder, used to check that a failed save left no temporary file
// behind.
size_t FileCount(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

const u8 kKey[] = {'s', 'e', 'c', 'r', 'e', 't', '-', 'k', 'e', 'y'};

// Each test gets a fresh temporary folder and a store pointed at settings.txt inside it.
class PropertiesFile : public ::testing::Test {
  protected:
    void SetUp() override { store.SetFileName(dir / "settings.txt"); }
    Bytes File() const { return dir.Read("settings.txt"); }
    void WriteFile(const Bytes& bytes) const { dir.Write("settings.txt", bytes); }
    void WriteFile(const std::string& text) const { dir.Write("settings.txt", text); }

    test::TempDir dir;
    CProperties store;
};

// ---- accessors ----

TEST(CProperties, NumbersAreStoredAsText) {
    // The pointer to a setter lets SetHex and SetInt share one table and one loop.
    struct Case {
        const char* key;
        bool (CProperties::*set)(const std::string&, int);
        int value;
        const char* text;
    };
    const Case cases[] = {
        {"hex", &CProperties::SetHex, -1, "ffffffff"},
        {"hex", &CProperties::SetHex, 255, "ff"},
        {"hex", &CProperties::SetHex, 0, "0"},
        {"int", &CProperties::SetInt, -1, "-1"},
        {"int", &CProperties::SetInt, 0, "0"},
        {"int", &CProperties::SetInt, INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        // A fresh store for each case means the repeated key names cannot affect one another.
        CProperties store;
        EXPECT_TRUE((store.*c.set)(c.key, c.value));
        EXPECT_EQ(Value(store, c.key), c.text) << c.key << " " << c.value;
    }
    CProperties store;
    store.SetBool("yes", true);
    store.SetBool("no", false);
    EXPECT_EQ(Value(store, "yes"), "1");
    EXPECT_EQ(Value(store, "no"), "0");
}

TEST(CProperties, IntegerReadingFollowsAtoi) {
    // Out-of-range text saturates: 99999999999 reads as INT_MAX and -99999999999 as INT_MIN. Text
    // with no leading digits reads as 0.
    const std::pair<const char*, int> cases[] = {
        {"abc", 0},
        {"12abc", 12},
        {"  -12x", -12},
        {"+7", 7},
        {"", 0},
        {"\t 42", 42},
        {"- 1", 0},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [text, expected] : cases) {
        CProperties store;
        store.Set("k", text);
        // out starts at -5 so the cases can show that GetInt writes a value even when the text has
        // no digits, and still returns true.
        int out = -5;
        EXPECT_TRUE(store.GetInt("k", &out)) << text;
        EXPECT_EQ(out, expected) << text;
    }
}

TEST(CProperties, HexReadingFollowsScanf) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // GetHex fails only on text such as "zz" or "x1" that starts with no hex digit. Empty or blank
    // text succeeds with 0. "ffffffff" and "-1" both read as -1 through 32-bit wraparound.
    const Case cases[] = {
        {"abc", true, 0xabc},   {"ABC", true, 0xabc}, {"0x1F", true, 31},   {" 10", true, 16},
        {"ffffffff", true, -1}, {"-1", true, -1},     {"12zz", true, 0x12}, {"", true, 0},
        {"  ", true, 0},        {"zz", false, 0},     {"x1", false, 0},
    };
    for (const Case& c : cases) {
        CProperties store;
        store.Set("k", c.text);
        int out = -5;
        EXPECT_EQ(store.GetHex("k", &out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
}

TEST(CProperties, BooleanReadingIsIntegerNotZero) {
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"0", false},   {"2", true},
                                                  {"-1", true}, {"abc", false}, {"", false}};
    for (const auto& [text, expected] : cases) {
        CProperties store;
        store.Set("k", text);
        // out starts opposite to the expected value, so a GetBool that wrote nothing would fail.
        bool out = !expected;
        EXPECT_TRUE(store.GetBool("k", &out)) << text;
        EXPECT_EQ(out, expected) << text;
    }
}

TEST(CProperties, MissingKeysGiveNeutralValuesAndFalse) {
    CProperties store;
    std::string text = "x";
    int number = 5;
    int hex = 5;
    bool flag = true;
    EXPECT_FALSE(store.Get("none", &text));
    EXPECT_FALSE(store.GetInt("none", &number));
    EXPECT_FALSE(store.GetHex("none", &hex));
    EXPECT_FALSE(store.GetBool("none", &flag));
    EXPECT_EQ(text, "");
    EXPECT_EQ(number, 0);
    EXPECT_EQ(hex, 0);
    EXPECT_FALSE(flag);
}

TEST(CProperties, EraseContainsAndClear) {
    CProperties store;
    store.SetFileName("name");
    store.SetString("a", "1");
    store.Set(std::string("b"), std::string("2"));
    EXPECT_TRUE(store.Contains("a"));
    EXPECT_TRUE(store.Erase("a"));
    EXPECT_FALSE(store.Erase("a"));
    EXPECT_FALSE(store.Contains("a"));
    store.Set("b", "3");
    EXPECT_EQ(Value(store, "b"), "3");
    store.Clear();
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(store.GetFileName(), "name");
}

// The const char* forms reach an override of the std::string forms.
TEST(CProperties, NarrowKeyFormsGoThroughTheStringForms) {
    // The override records every call that reaches the virtual Set. The using declaration brings
    // back the other Set overloads the override would hide. The expected text also shows that
    // SetHex writes lowercase without a prefix: 16 becomes "10".
    struct Recording : CProperties {
        bool Set(const std::string& key, const std::string& value) override {
            seen += key + "=" + value + ";";
            return CProperties::Set(key, value);
        }
        using CProperties::Set;
        std::string seen;
    } store;
    store.SetInt("i", 3);
    store.SetBool("b", true);
    store.SetHex("h", 16);
    store.SetString("s", "t");
    store.Set("p", std::string("q"));
    EXPECT_EQ(store.seen, "i=3;b=1;h=10;s=t;p=q;");
}

TEST(CProperties, HexTextOfBytes) {
    const u8 bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(CProperties::BytesToHexText(bytes, 4), "000fa0ff");
    EXPECT_EQ(CProperties::HexTextToBytes("000fa0ff"), Bytes(bytes, bytes + 4));
    // Conversion stops at the first pair that is not hex, so "0fz" yields only 0x0f.
    EXPECT_EQ(CProperties::HexTextToBytes("0fz"), Bytes{0x0f});
}

// ---- plain file ----

TEST_F(PropertiesFile, PlainSaveWritesSortedCrLfLines) {
    store.SetInt("b", 2);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    // Keys come out sorted whatever the insertion order, each line being key, TAB, value, CR LF.
    EXPECT_EQ(File(), ToBytes("a\t1\r\nb\t2\r\n"));
    store.Set("c", "x\ny");  // every LF is stored as CR LF
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(File(), ToBytes("a\t1\r\nb\t2\r\nc\tx\r\ny\r\n"));
}

TEST_F(PropertiesFile, PlainRoundTrip) {
    store.Set("font", "Merriweather TS");
    store.SetInt("volume", -3);
    store.Set("empty", "");
    ASSERT_TRUE(store.Save());
    CProperties back;
    back.SetFileName(store.GetFileName());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.Values(), store.Values());
}

TEST_F(PropertiesFile, PlainLinesSplitAtTheFirstTab) {
    // The text holds five lines. "k" keeps its later TAB in the value. "notab" has no TAB and is
    // dropped. "\tlead" gives the empty key. "cr" keeps a lone CR. A bare LF also ends a line, so
    // four entries result.
    WriteFile("k\tx\ty\nnotab\n\tlead\r\ncr\tv\r\r\nlf\tonly\n");
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(Value(store, "k"), "x\ty");
    EXPECT_FALSE(store.Contains("notab"));
    EXPECT_EQ(Value(store, ""), "lead");
    EXPECT_EQ(Value(store, "cr"), "v\r");  // only CR LF is a line end
    EXPECT_EQ(Value(store, "lf"), "only");
    EXPECT_EQ(store.Values().size(), 4u);
}

TEST_F(PropertiesFile, PlainLastLineWithoutLineEndIsKept) {
    WriteFile("a\t1\r\nb\t2");
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(Value(store, "a"), "1");
    EXPECT_EQ(Value(store, "b"), "2");
}

TEST_F(PropertiesFile, LoadAddsAndReplacesButNeverRemoves) {
    store.Set("kept", "old");
    store.Set("a", "old");
    WriteFile("a\tnew\r\nz\t1\r\n");
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(Value(store, "kept"), "old");
    EXPECT_EQ(Value(store, "a"), "new");
    EXPECT_EQ(Value(store, "z"), "1");
}

TEST_F(PropertiesFile, MissingFileOrNameFails) {
    store.Set("a", "1");
    // A load that fails on a missing file leaves the entries already in the store.
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.Values().size(), 1u);
    CProperties unnamed;
    EXPECT_FALSE(unnamed.Load());
    EXPECT_FALSE(unnamed.Save());
    // Save does not create missing folders, so a name inside an absent folder fails.
    store.SetFileName(dir / "no-such-folder/settings.txt");
    EXPECT_FALSE(store.Save());
}

TEST_F(PropertiesFile, AutoSaveWritesOnDestruction) {
    {
        CProperties scoped;
        scoped.SetFileName(dir / "settings.txt");
        scoped.SetAutoSave(true);
        scoped.SetInt("x", 7);
    }
    EXPECT_EQ(File(), ToBytes("x\t7\r\n"));
}

// A save that cannot write its bytes leaves the old file whole and no temporary file behind.
TEST_F(PropertiesFile, FailedWriteLeavesTheOldFile) {
    WriteFile("old\t1\r\n");
    store.Set("big", std::string(64 * 1024, 'x'));
    bool saved_ok = true;
    // The 64 KiB value is larger than the 4096-byte limit given to WithFileSizeLimit, so the save
    // cannot write all its bytes. The assertion checks that the helper itself ran.
    ASSERT_TRUE(test::WithFileSizeLimit(4096, [&] { saved_ok = store.Save(); }));
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(File(), ToBytes("old\t1\r\n"));
    // Only settings.txt remains: the failed save left no temporary file in the folder.
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

// ---- encoded files ----

struct EncodedCase {
    bool compressed;
    bool encrypted;
};

class EncodedRoundTrip : public PropertiesFile,
                         public ::testing::WithParamInterface<EncodedCase> {};

TEST_P(EncodedRoundTrip, SavesAndLoadsTheSameEntries) {
    const EncodedCase c = GetParam();
    store.SetCompressed(c.compressed);
    store.SetEncrypted(c.encrypted);
    store.SetKey(kKey, sizeof kKey);
    store.Set("alpha", "1");
    store.Set("beta", "two words\tand a tab");
    store.SetHex("gamma", -1);
    ASSERT_TRUE(store.Save());

    CProperties back;
    back.SetFileName(store.GetFileName());
    back.SetCompressed(c.compressed);
    back.SetEncrypted(c.encrypted);
    back.SetKey(kKey, sizeof kKey);
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.Values(), store.Values());
}

// Plain files are covered by the tests above, so only the three encoded combinations run here.
INSTANTIATE_TEST_SUITE_P(Forms, EncodedRoundTrip,
                         ::testing::Values(EncodedCase{true, false}, EncodedCase{false, true},
                                           EncodedCase{true, true}));

TEST_F(PropertiesFile, EncryptedRecordsArePaddedToWholeBlocks) {
    store.SetEncrypted(true);
    store.SetKey(kKey, sizeof kKey);
    store.Set("key", "value1");  // 3 + 6 + 4 = 13 bytes of record text
    ASSERT_TRUE(store.Save());
    Bytes file = File();
    ASSERT_EQ(file.size(), 16u);
    MemBlock block(16, kMemHeap1);
    std::copy(file.begin(), file.end(), block.data());
    ASSERT_TRUE(BlowfishDecryptBuffer(&block, kKey, sizeof kKey));
    // After decryption the single record, ending with CR LF, is followed by zero bytes up to the
    // 16-byte block boundary.
    EXPECT_EQ(Bytes(block.data(), block.data() + 16),
              ToBytes(std::string("key\tvalue1\r\n\0\0\0\0", 16)));
}

TEST_F(PropertiesFile, CompressedFileIsLengthWordAndZlibStream) {
    store.SetCompressed(true);
    store.Set("a", "1");
    store.Set("b", "22");
    ASSERT_TRUE(store.Save());
    const Bytes file = File();
    // Each encoded record is key, TAB, value, CR LF, NUL: "a\t1\r\n\0" is 6 bytes and
    // "b\t22\r\n\0" is 7, giving 13. The length word holds this uncompressed size.
    const std::string records("a\t1\r\n\0b\t22\r\n\0", 13);
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(Le32(file), records.size());
    EXPECT_EQ(InflateText(file.data() + 4, file.size() - 4, 13), records);
}

TEST_F(PropertiesFile, CompressedAndEncryptedIsTheCipherOfTheCompressedForm) {
    store.SetCompressed(true);
    store.SetEncrypted(true);
    store.SetKey(kKey, sizeof kKey);
    store.Set("name", "value");
    ASSERT_TRUE(store.Save());
    const Bytes file = File();
    // Compression happens first and encryption second, so the file is whole 8-byte blocks.
    // Decrypting them yields the length word and the zlib stream.
    ASSERT_EQ(file.size() % 8, 0u);
    MemBlock block(u32(file.size()), kMemHeap1);
    std::copy(file.begin(), file.end(), block.data());
    ASSERT_TRUE(BlowfishDecryptBuffer(&block, kKey, sizeof kKey));
    const Bytes plain(block.data(), block.data() + block.size);
    // The 13 bytes are "name" (4), TAB, "value" (5), CR LF (2) and NUL.
    const std::string records("name\tvalue\r\n\0", 13);
    EXPECT_EQ(Le32(plain), records.size());
    EXPECT_EQ(InflateText(plain.data() + 4, plain.size() - 4, 13), records);
}

TEST_F(PropertiesFile, WithoutAKeyEncryptedSavesTheRecordsUnenciphered) {
    store.SetEncrypted(true);
    store.SetKey(kKey, sizeof kKey);
    // After the key is reset with zero length, the save writes the 6 record bytes as they are, not
    // padded to 8.
    store.SetKey(kKey, 0);
    store.Set("k", "v");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(File(), ToBytes(std::string("k\tv\r\n\0", 6)));

    store.SetCompressed(true);
    ASSERT_TRUE(store.Save());
    const Bytes file = File();
    // The compressed form keeps its length word even when no key is set.
    EXPECT_EQ(Le32(file), 6u);
    EXPECT_EQ(InflateText(file.data() + 4, file.size() - 4, 6), std::string("k\tv\r\n\0", 6));
}

// Records: CR and LF vanish, a record without a TAB runs into the next one, and bytes after
// the last NUL are no record. (Encrypted without a key reads the bytes as they stand.)
TEST_F(PropertiesFile, RecordParsing) {
    store.SetEncrypted(true);
    // "a\tb\r" loses its CR. "ab" has no TAB and runs into "c\td", giving "abc". "x\ty\nz" loses
    // its LF. The empty records between NULs add nothing, and "tail\tlost" follows the last NUL.
    // sizeof raw - 1 drops the literal's own terminating NUL.
    const char raw[] = "a\tb\r\0\0ab\0c\td\0x\ty\nz\0\0\0tail\tlost";
    WriteFile(Bytes(raw, raw + sizeof raw - 1));
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(Value(store, "a"), "b");
    EXPECT_EQ(Value(store, "abc"), "d");
    EXPECT_EQ(Value(store, "x"), "yz");
    EXPECT_FALSE(store.Contains("tail"));
    EXPECT_EQ(store.Values().size(), 3u);
}

TEST_F(PropertiesFile, OverlongKeyRefusesToSaveInClear) {
    WriteFile("old");
    // 57 bytes is one more than the 56 that Blowfish accepts. Save fails instead of writing the
    // records unencrypted, and the old file stays as it was.
    const std::string longKey(57, 'k');
    store.SetEncrypted(true);
    store.SetKey(longKey.data(), int(longKey.size()));
    store.Set("secret", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(File(), ToBytes("old"));
}

// Damaged encoded files fail and add nothing.
TEST_F(PropertiesFile, CorruptEncodedFilesFailCleanly) {
    CProperties source;
    source.SetFileName(dir / "good");
    source.SetCompressed(true);
    source.Set("entry", std::string(200, 'v'));
    ASSERT_TRUE(source.Save());
    const Bytes good = dir.Read("good");

    // The cases damage the file in different ways. One flips a byte in the middle of the zlib
    // stream. One sets the length word's low byte to 10, declaring less than the stream inflates
    // to. One sets the top byte to 0x7f, declaring about two billion bytes.
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0xff;
    Bytes shortLength = good;
    shortLength[0] = 10;
    Bytes hugeLength = good;
    hugeLength[3] = 0x7f;
    // In order: an empty file, a file shorter than the length word, the length word alone, a
    // stream cut short by 3 bytes, the three damaged copies, and a length of 0xffffffff over four
    // bytes of garbage.
    const Bytes cases[] = {
        {},
        {1, 0, 0},
        Bytes(good.begin(), good.begin() + 4),
        Bytes(good.begin(), good.end() - 3),
        flipped,
        shortLength,
        hugeLength,
        {0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4},
    };
    store.SetCompressed(true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        WriteFile(cases[i]);
        // Clearing before each load means the emptiness check reflects only that load.
        store.Clear();
        EXPECT_FALSE(store.Load()) << "case " << i;
        EXPECT_TRUE(store.Values().empty()) << "case " << i;
    }
}

TEST_F(PropertiesFile, EncryptedLoadNeedsWholeBlocksAndTheRightKey) {
    store.SetEncrypted(true);
    store.SetKey(kKey, sizeof kKey);
    // 13 bytes is not a whole number of 8-byte blocks, so decryption is refused.
    WriteFile(Bytes(13, 0x41));
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.Values().empty());

    const std::string longKey(57, 'k');
    // Even a valid 16-byte file fails with a 57-byte key, because that key is refused.
    store.SetKey(longKey.data(), int(longKey.size()));
    WriteFile(Bytes(16, 0x41));
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.Values().empty());
}

// Zero records compressed and encrypted still save and load back as an empty store.
TEST_F(PropertiesFile, EncodedEmptyStoreRoundTrips) {
    store.SetCompressed(true);
    store.SetEncrypted(true);
    store.SetKey(kKey, sizeof kKey);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(store.Values().empty());
}

}  // namespace
}  // namespace vosk
