// The zlib file streams against streams another encoder could write, cut files and long runs.
#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/NameSet.h"
#include "core/ZlibStreams.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

void AppendStoredBlock(std::vector<u8>& out, const std::string& data, bool last) {
    const auto length = static_cast<u16>(data.size());
    out.push_back(last ? 1 : 0);
    for (const u16 word : {length, static_cast<u16>(~length)}) {
        out.push_back(static_cast<u8>(word));
        out.push_back(static_cast<u8>(word >> 8));
    }
    out.insert(out.end(), data.begin(), data.end());
}

// The header word and a zlib stream of stored blocks: `head`, then `emptyBlocks` blocks that
// carry nothing (as some encoders emit on every flush), then `tail`.
std::vector<u8> StoredStream(const std::string& head, int emptyBlocks, const std::string& tail) {
    std::vector<u8> out{0, 0, 0, 0, 0x78, 0x01};
    AppendStoredBlock(out, head, false);
    for (int i = 0; i < emptyBlocks; ++i) AppendStoredBlock(out, {}, false);
    AppendStoredBlock(out, tail, true);
    const std::string whole = head + tail;
    const uLong sum =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(whole.data()), whole.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<u8>(sum >> shift));
    return out;
}

std::string Names(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += "picture_" + std::to_string(i) + "\n";
    return text;
}

std::string ReadAll(ZInflator& in) {
    std::string back;
    char buffer[700];
    for (int n; (n = in.Read(buffer, sizeof buffer)) > 0;) back.append(buffer, n);
    return back;
}

TEST(ZlibStreams, EmptyBlocksInTheMiddleDoNotEndTheStream) {
    test::TempDir dir;
    const std::string head = Names(0, 400), tail = Names(400, 1200);
    dir.Write("cgv.dat", StoredStream(head, 1000, tail));

    ZInflator in;
    ASSERT_TRUE(in.Open(dir / "cgv.dat"));
    const std::string back = ReadAll(in);
    EXPECT_EQ(back.size(), head.size() + tail.size());
    EXPECT_TRUE(back == head + tail);
    EXPECT_TRUE(in.Close());

    NameSet set;
    set.SetFileName(dir / "cgv.dat");
    set.SetSaveOnExit(false);
    EXPECT_TRUE(set.Load());
    EXPECT_EQ(set.Count(), 1600u);
}

// Sets the header's flag for a preset dictionary, with its check bits made right again.
void AskForADictionary(std::vector<u8>& bytes) {
    bytes[5] = static_cast<u8>((bytes[5] | 0x20) & 0xE0);
    bytes[5] = static_cast<u8>(bytes[5] + (31 - (bytes[4] * 256 + bytes[5]) % 31) % 31);
}

// A stream cut short or damaged inside is an error, and the bytes inflated before the cut or the
// damage all come back: whole lines as names. Damage inside the data may have garbled them
// before zlib could tell, a cut cannot.
TEST(ZlibStreams, AStreamCutShortIsAnErrorThatKeepsWhatCameBefore) {
    const std::string text = Names(0, 3000);
    const size_t headBlock = 20000;
    const size_t afterHead = 4 + 2 + 5 + headBlock;  // word, zlib header, the head's block
    struct Case {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
        size_t whole;  // bytes that come back at least
        std::string told;  // the reader's cause
        bool mayBeDamaged = false;
    };
    const std::string cut = "its compressed data is cut short";
    const Case cases[] = {
        {"trailer missing", [](auto& b) { b.resize(b.size() - 4); }, text.size(), cut},
        {"trailer half there", [](auto& b) { b.resize(b.size() - 2); }, text.size(), cut},
        {"cut in the data", [](auto& b) { b.resize(b.size() / 2); }, 0, cut},
        {"only the zlib header", [](auto& b) { b.resize(6); }, 0, cut},
        {"checksum wrong", [](auto& b) { b.back() ^= 0x01; }, text.size(),
         "its compressed data is damaged (incorrect data check)", true},
        // Block type 3 does not exist.
        {"block after the head damaged", [&](auto& b) { b[afterHead] = 0x06; }, headBlock,
         "its compressed data is damaged (invalid block type)", true},
        {"preset dictionary", AskForADictionary, 0,
         "its compressed data asks for a preset dictionary, which these files never use", true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::vector<u8> bytes = StoredStream(text.substr(0, headBlock), 3, text.substr(headBlock));
        c.damage(bytes);
        dir.Write("cut", bytes);

        ZInflator in;
        ASSERT_TRUE(in.Open(dir / "cut")) << c.what;
        const std::string back = ReadAll(in);
        EXPECT_TRUE(back == text.substr(0, back.size())) << c.what;
        EXPECT_GE(back.size(), c.whole) << c.what;
        EXPECT_FALSE(in.Close()) << c.what;
        EXPECT_EQ(in.Damage(), c.told) << c.what;
        EXPECT_EQ(in.OutputMayBeDamaged(), c.mayBeDamaged) << c.what;

        NameSet set;
        set.SetFileName(dir / "cut");
        set.SetSaveOnExit(false);
        std::string damage;
        bool namesMayBeDamaged = !c.mayBeDamaged;
        EXPECT_FALSE(set.Load(&damage, &namesMayBeDamaged)) << c.what;
        EXPECT_EQ(damage, c.told) << c.what;
        EXPECT_EQ(namesMayBeDamaged, c.mayBeDamaged) << c.what;
        EXPECT_EQ(set.Count(), static_cast<size_t>(std::count(back.begin(), back.end(), '\n')))
            << c.what;
    }
}

TEST(ZlibStreams, ACompressedStreamCutShortIsAnError) {
    test::TempDir dir;
    {
        ZDeflator out;
        ASSERT_TRUE(out.Open((dir / "z").c_str()));
        const std::string text = Names(0, 500);
        ASSERT_TRUE(out.Write(text.data(), static_cast<u32>(text.size())));
        ASSERT_TRUE(out.Close());
    }
    std::filesystem::resize_file(dir / "z", std::filesystem::file_size(dir / "z") - 1);
    ZInflator in;
    ASSERT_TRUE(in.Open(dir / "z"));
    ReadAll(in);
    EXPECT_FALSE(in.Close());
}

// Bytes the C heap holds for the program now.
size_t HeapInUse() {
    return mallinfo2().uordblks;
}

TEST(ZlibStreams, StreamsLeftUnusedGiveTheirStateBack) {
    test::TempDir dir;
    {
        ZDeflator out;
        ASSERT_TRUE(out.Open((dir / "header-only").c_str()));
    }
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"reader never opened", [] { ZInflator in; }},
        {"writer never opened", [] { ZDeflator out; }},
        {"reader of a missing file",
         [&] {
             ZInflator in;
             EXPECT_FALSE(in.Open(dir / "missing"));
         }},
        {"writer closed without a write",
         [&] {
             ZDeflator out;
             EXPECT_TRUE(out.Open((dir / "unused").c_str()));
             EXPECT_TRUE(out.Close());
         }},
        {"reader closed before reading",
         [&] {
             ZInflator in;
             EXPECT_TRUE(in.Open(dir / "header-only"));
             EXPECT_TRUE(in.Close());
         }},
    };
    for (const auto& c : cases) {
        c.use();  // warms the heap up
        const size_t before = HeapInUse();
        for (int i = 0; i < 100; ++i) c.use();
        // zlib's state is several kilobytes a stream; a few stray bytes are the heap's own
        EXPECT_LT(HeapInUse(), before + 4096) << c.what;
    }
}

TEST(ZlibStreams, LinesAcrossBlocksTerminatorsAndReadsAfterLines) {
    const std::string longLine(70000, 'L');
    const std::string text =
        "first\n" + longLine + "\nnul" + '\0' + "cr\r\n\n" + Names(0, 2000) + "rest";
    test::TempDir dir;
    {
        ZDeflator out;
        ASSERT_TRUE(out.Open((dir / "lines").c_str()));
        ASSERT_TRUE(out.Write(text.data(), static_cast<u32>(text.size())));
        ASSERT_TRUE(out.Close());
    }
    ZInflator in;
    ASSERT_TRUE(in.Open(dir / "lines"));
    std::string line;
    const std::pair<int, std::string> expected[] = {
        {6, "first"}, {70001, longLine}, {4, "nul"}, {4, "cr\r"}, {1, ""}, {10, "picture_0"},
    };
    for (const auto& [count, content] : expected) {
        EXPECT_EQ(in.ReadLine(line), count);
        EXPECT_EQ(line, content);
    }
    EXPECT_TRUE(ReadAll(in) == Names(1, 1999) + "rest");
    EXPECT_EQ(in.ReadLine(line), -1);
    EXPECT_TRUE(in.Close());
}

}  // namespace
}  // namespace vosk
