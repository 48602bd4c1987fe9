// Plain file handles, the loose-file reader, the ".pak" readers and the zlib file streams.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <tuple>

#include "core/ArchiveFileReader.h"
#include "core/DummyFileReader.h"
#include "core/FileHandle.h"
#include "core/StandardFileReader.h"
#include "core/ZlibStreams.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// Reads in five-byte chunks until Read returns 0 or a failure. Entries longer than five bytes
// therefore take several reads and end with the end-of-entry result.
std::string ReadText(FileReader& r) {
    std::string out;
    char buffer[5];
    i32 n;
    while ((n = r.Read(buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

// A default-constructed reader or writer reports -1 from Read, Write and Tell, false from Seek and
// 0 from GetSize. A failed Open leaves it in that same closed state.
TEST(FileHandle, ClosedObjectsReportFailure) {
    FReader reader;
    FWriter writer;
    EXPECT_EQ(reader.Read(nullptr, 1), -1);
    EXPECT_EQ(writer.Write("x", 1), -1);
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.Tell(), -1);
    EXPECT_FALSE(reader.Seek(0));
    EXPECT_FALSE(reader.Open("/nonexistent/file"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Read(nullptr, 1), -1);
    // The inherited one-argument Open returns true yet leaves the writer closed.
    EXPECT_TRUE(writer.fileHandle::Open("ignored"));  // a writer opens only with (name, append)
    EXPECT_FALSE(writer.IsOpen());
}

// Append false truncates: "hello" gives 5 bytes, appending "!" gives 6, and reopening without
// append gives 0.
TEST(FileHandle, WriterTruncatesOrAppends) {
    test::TempDir dir;
    FWriter w;
    ASSERT_TRUE(w.Open(dir / "f", false));
    EXPECT_EQ(w.Write("hello", 5), 5);
    w.Close();
    ASSERT_TRUE(w.Open(dir / "f", true));
    w.Write("!", 1);
    w.Close();
    EXPECT_EQ(dir.Read("f").size(), 6u);
    ASSERT_TRUE(w.Open(dir / "f", false));
    w.Close();
    EXPECT_EQ(dir.Read("f").size(), 0u);

    dir.Write("g", std::string("abcdef"));
    FReader r;
    ASSERT_TRUE(r.Open(dir / "g"));
    EXPECT_EQ(r.GetSize(), 6u);
    // From offset 4 of the six bytes, the first two-byte read returns 2 and the next returns 0 for
    // end of file, not -1.
    ASSERT_TRUE(r.Seek(4));
    EXPECT_EQ(r.Tell(), 4);
    char two[2];
    EXPECT_EQ(r.Read(two, 2), 2);
    EXPECT_EQ(r.Read(two, 2), 0);
    // Every out-field may be null. The year is only checked against a lower bound because the file
    // was just created.
    EXPECT_TRUE(r.GetFileTime(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    u32 year = 0;
    EXPECT_TRUE(r.GetFileTime(&year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_GE(year, 2020u);
}

// "high" is mounted with priority 3 over the base folder, so "a.png" resolves to the higher
// source.
TEST(StandardFileReader, HigherSourcesOverrideAndFilterPrefixesDrop) {
    test::TempDir dir;
    dir.Write("low/a.png", std::string("low"));
    dir.Write("high/a.png", std::string("high"));
    dir.Write("low/sub/b.txt", std::string("sub"));
    dir.Write("low/[x]c.txt", std::string("bracketed"));
    StandardFileReader reader((dir / "low").c_str());
    ASSERT_TRUE(reader.AddSource((dir / "high").c_str(), 3));

    ASSERT_TRUE(reader.OpenEntry("a.png"));
    EXPECT_EQ(ReadText(reader), "high");
    // Names are found regardless of case, the exact name first.
    ASSERT_TRUE(reader.OpenEntry("[blur]A.PNG"));
    EXPECT_EQ(ReadText(reader), "high");
    ASSERT_TRUE(reader.OpenEntry("SUB\\B.txt"));
    EXPECT_EQ(ReadText(reader), "sub");
    ASSERT_TRUE(reader.OpenEntry("[blur,2]a.png"));
    EXPECT_EQ(reader.GetName(), "a.png");
    ASSERT_TRUE(reader.OpenEntry("[gamma=2.0][hflip]a.png"));
    EXPECT_EQ(reader.GetName(), "a.png");
    ASSERT_TRUE(reader.OpenEntry("[mono]x]a.png"));  // the prefix ends at the last "]"
    EXPECT_EQ(reader.GetName(), "a.png");
    ASSERT_TRUE(reader.OpenEntry("sub\\b.txt"));
    EXPECT_EQ(ReadText(reader), "sub");
    ASSERT_TRUE(reader.OpenEntry("[x]c.txt"));  // not a picture: brackets stay
    EXPECT_EQ(ReadText(reader), "bracketed");

    // After a failed OpenEntry the reader acts as empty: Read returns 0 and GetSize returns 0. A
    // closed FReader returns -1 instead.
    EXPECT_FALSE(reader.OpenEntry("missing"));
    char c;
    EXPECT_EQ(reader.Read(&c, 1), 0);
    EXPECT_EQ(reader.GetSize(), 0u);
}

// A plain file, an empty name, a null name and an already mounted folder are all refused as
// sources.
TEST(StandardFileReader, AddSourceRefusals) {
    test::TempDir dir;
    dir.Write("file", std::string("x"));
    std::filesystem::create_directories(dir / "folder");
    StandardFileReader reader((dir / "folder").c_str());
    EXPECT_FALSE(reader.AddSource((dir / "file").c_str(), 1));
    EXPECT_FALSE(reader.AddSource("", 1));
    EXPECT_FALSE(reader.AddSource(nullptr, 1));
    EXPECT_FALSE(reader.AddSource(dir.path().c_str(), 10));
    EXPECT_FALSE(reader.AddSource((dir / "folder").c_str(), 2));  // mounted already

    // A reader built without a base folder still accepts a source. The clone keeps that source, so
    // it can open "file".
    StandardFileReader empty;
    ASSERT_TRUE(empty.AddSource(dir.path().c_str(), 4));
    auto clone = empty.Clone();
    ASSERT_TRUE(clone->OpenEntry("file"));
}

// Appends v least significant byte first; for example, 2 becomes 02 00 00 00.
void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// Builds format one: a record count, then per record a length word and a record holding the name
// with its NUL, the offset and the size. "Second" at offset 3 with size 2 reads "de" out of
// "abcde".
TEST(ArchiveFileReader, ReadsBothPakFormats) {
    test::TempDir dir;
    // Format one: records with offsets from the end of the index.
    std::vector<u8> one;
    PutU32(one, 2);
    for (auto [name, offset, size] : {std::tuple{"first", 0u, 3u}, std::tuple{"Second", 3u, 2u}}) {
        std::vector<u8> record(name, name + std::strlen(name) + 1);
        PutU32(record, offset);
        PutU32(record, size);
        PutU32(one, static_cast<u32>(record.size()));
        one.insert(one.end(), record.begin(), record.end());
    }
    for (char c : std::string("abcde")) one.push_back(static_cast<u8>(c));
    dir.Write("one.pak", one);

    ArchiveFileReader reader;
    ASSERT_TRUE(reader.Open((dir / "one").c_str()));
    ASSERT_TRUE(reader.OpenEntry("Second"));
    EXPECT_EQ(reader.GetSize(), 2u);
    char buffer[2];
    EXPECT_EQ(reader.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "de");
    // Unlike the loose-file reader, the archive matches names only with the exact case.
    EXPECT_FALSE(reader.OpenEntry("second"));  // names as stored

    // Format two: index length, count, names with six words (offset first, size third).
    std::vector<u8> index;
    PutU32(index, 1);
    for (char c : std::string("x.txt")) index.push_back(static_cast<u8>(c));
    index.push_back(0);
    // 4 for the index length, 4 for the count, 6 for "x.txt" with its NUL and 24 for six words
    // make 38. That is where "xyz" starts, so format two offsets count from the start of the file.
    const u32 dataAt = 4 + 4 + 6 + 24;
    for (u32 v : {dataAt, 0u, 3u, 0u, 0u, 0u}) PutU32(index, v);
    std::vector<u8> two;
    PutU32(two, static_cast<u32>(index.size()));
    two.insert(two.end(), index.begin(), index.end());
    for (char c : std::string("xyz")) two.push_back(static_cast<u8>(c));
    dir.Write("two.pak", two);
    ArchiveFileReader2 reader2;
    ASSERT_TRUE(reader2.Open((dir / "two").c_str()));
    ASSERT_TRUE(reader2.OpenEntry("x.txt"));
    char three[3];
    EXPECT_EQ(reader2.Read(three, 3), 3);
    EXPECT_EQ(std::string(three, 3), "xyz");

    // Damaged indexes fail cleanly.
    for (size_t cut = 1; cut < one.size() - 5; ++cut) {
        dir.Write("cut.pak", std::vector<u8>(one.begin(), one.begin() + cut));
        ArchiveFileReader damaged;
        EXPECT_FALSE(damaged.Open((dir / "cut").c_str())) << cut;
        EXPECT_EQ(damaged.Read(buffer, 1), -1);
    }
}

// The dummy reader takes the entry currently open in the loose reader and serves its bytes.
// OpenEntry on it succeeds whatever the name.
TEST(DummyFileReader, HoldsAnEntryWithoutCipher) {
    test::TempDir dir;
    dir.Write("d.txt", std::string("dummy"));
    StandardFileReader loose(dir.path().c_str());
    ASSERT_TRUE(loose.OpenEntry("d.txt"));
    DummyFileReader dummy;
    ASSERT_TRUE(dummy.Load(&loose));
    EXPECT_EQ(ReadText(dummy), "dummy");
    EXPECT_TRUE(dummy.OpenEntry("other"));
    EXPECT_EQ(dummy.Read(nullptr, 1), -1);
}

// Writes 5000 varied lines in 999-byte pieces so they align with no buffer size, then reads them
// back in 300-byte pieces; the text must match exactly.
TEST(ZlibStreams, RoundTripOfManyBuffers) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    {
        ZDeflator out;
        ASSERT_TRUE(out.Open((dir / "z").c_str()));
        for (size_t at = 0; at < text.size(); at += 999) {
            ASSERT_TRUE(out.Write(text.data() + at,
                                  static_cast<u32>(std::min<size_t>(999, text.size() - at))));
        }
        ASSERT_TRUE(out.Close());
    }
    ZInflator in;
    ASSERT_TRUE(in.Open(dir / "z"));
    std::string back;
    char buffer[300];
    int n;
    while ((n = in.Read(buffer, sizeof buffer)) > 0) back.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(back, text);
}

TEST(ZlibStreams, EmptyWriterAndLineReading) {
    test::TempDir dir;
    {
        ZDeflator out;
        ASSERT_TRUE(out.Open((dir / "empty").c_str()));
    }
    EXPECT_EQ(dir.Read("empty"), std::vector<u8>(4, 0));
    ZInflator empty;
    ASSERT_TRUE(empty.Open(dir / "empty"));
    char c;
    EXPECT_EQ(empty.Read(&c, 1), 0);
    std::string line;
    // ReadLine returns -1 when the data has ended.
    EXPECT_EQ(empty.ReadLine(line), -1);

    {
        ZDeflator out;
        ASSERT_TRUE(out.Open((dir / "lines").c_str()));
        EXPECT_TRUE(out.Write("x\ny", 3));
    }
    ZInflator lines;
    ASSERT_TRUE(lines.Open(dir / "lines"));
    // "x" with its newline returns 2. The final "y", which has no newline, is still stored in
    // line, but the call returns -1.
    EXPECT_EQ(lines.ReadLine(line), 2);
    EXPECT_EQ(line, "x");
    EXPECT_EQ(lines.ReadLine(line), -1);
    EXPECT_EQ(line, "y");
}

// An empty file fails Open, and so does one whose first four bytes are not zero. A zero header
// followed by bad compressed data opens, but every Read returns 0.
TEST(ZlibStreams, BadFilesFail) {
    test::TempDir dir;
    dir.Write("empty", std::string());
    dir.Write("nonzero", std::vector<u8>{1, 0, 0, 0, 0x78, 0x9C});
    dir.Write("corrupt", std::vector<u8>{0, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x12});
    ZInflator a, b, c;
    EXPECT_FALSE(a.Open(dir / "empty"));
    EXPECT_FALSE(b.Open(dir / "nonzero"));
    ASSERT_TRUE(c.Open(dir / "corrupt"));
    char buffer[16];
    EXPECT_EQ(c.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(c.Read(buffer, sizeof buffer), 0);

    // Open fails when the parent folders do not exist.
    ZDeflator toNowhere;
    EXPECT_FALSE(toNowhere.Open((dir / "missing/folder/file").c_str()));
}

}  // namespace
}  // namespace vosk
