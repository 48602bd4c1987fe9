/*
 * Tests ovmem, a chunked Vorbis decoder over an entry reader, and the SoundLoopInfo record that
 * steers its looping. A three-second mono 440 Hz tone is encoded once and decoded in 4096-byte
 * chunks, with PcmTell checked against the frames returned. With looping on, the loop end, loop
 * start and lapped flag make the decoder jump back, and it marks the chunk where it jumped. Loops
 * that would replay nothing are dropped, and damaged pages come back as zero-byte error chunks.
 */
#include <gtest/gtest.h>

#include <array>

#include "sound/SoundLoopInfo.h"
#include "sound/ovmem.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::MemoryReader;

constexpr u32 kRate = 44100;
constexpr u32 kSeconds = 3;
// 44100 × 3 = 132300 frames.
constexpr u32 kFrames = kRate * kSeconds;

const std::vector<u8>& ThreeSecondTone() {
    // Static, so the encode runs once for every test sharing the tone.
    static const std::vector<u8> ogg =
        test::EncodeVorbis(test::SineTone(kFrames, 1, kRate, 440, 12000), 1, kRate, 0.2f);
    return ogg;
}

struct Decoded {
    u64 frames = 0;
    std::vector<i64> positions;  // decoder position before each chunk
    std::vector<ovmem::Chunk> chunks;
    bool ended = false;
};

// Decodes until the end of the data without a jump, or `limit` chunks.
Decoded DecodeAll(ovmem& decoder, u32 limit) {
    Decoded d;
    std::array<u8, 4096> buffer{};
    for (u32 i = 0; i < limit; ++i) {
        d.positions.push_back(decoder.PcmTell());
        const ovmem::Chunk chunk = decoder.DecodeChunk(buffer.data(), buffer.size());
        d.chunks.push_back(chunk);
        // Frames are bytes over channels × 2, since the decoder gives 16-bit interleaved samples.
        d.frames += chunk.bytes / (decoder.Info().channels * 2u);
        // Only an end of data without a jump stops the run; a chunk that jumped keeps decoding
        // going.
        if (chunk.endOfData && !chunk.jumped) {
            d.ended = true;
            break;
        }
    }
    return d;
}

TEST(VorbisDecoder, ProbeAndOpenReadTheStreamHeader) {
    MemoryReader reader("tone.ogg", ThreeSecondTone());
    VorbisStreamInfo info;
    // Probe reads the stream header, and Open with looping off and no record then decodes each
    // frame once.
    ASSERT_TRUE(ProbeVorbisStream(&reader, &info));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.rate, 44100);
    ovmem decoder;
    ASSERT_TRUE(decoder.Open(&reader, false, nullptr));
    EXPECT_EQ(decoder.Info().rate, 44100);
    EXPECT_EQ(decoder.Name(), "tone.ogg");
    const Decoded d = DecodeAll(decoder, 1000);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.frames, kFrames);
}

TEST(VorbisDecoder, RefusesWhatIsNotVorbis) {
    MemoryReader garbage("x.ogg", std::vector<u8>(5000, 0x4f));
    MemoryReader empty("y.ogg", {});
    MemoryReader wav("z.wav", test::WavFile(1, 44100, 16, std::vector<u8>(100)));
    // 5000 bytes of 0x4f, an empty entry and a WAV are each refused by Probe and Open, and
    // DecodeChunk on the unopened decoder returns 0 bytes.
    for (MemoryReader* reader : {&garbage, &empty, &wav}) {
        VorbisStreamInfo info;
        EXPECT_FALSE(ProbeVorbisStream(reader, &info)) << reader->GetName();
        ovmem decoder;
        EXPECT_FALSE(decoder.Open(reader, true, nullptr)) << reader->GetName();
        EXPECT_FALSE(decoder.IsOpen());
        std::array<u8, 4096> buffer{};
        EXPECT_EQ(decoder.DecodeChunk(buffer.data(), buffer.size()).bytes, 0u);
    }
    // A null reader and a null info are refused too.
    EXPECT_FALSE(ProbeVorbisStream(nullptr, nullptr));
}

struct LoopCase {
    const char* what;
    SoundLoopInfo record;
    u64 start;  // where each pass after the first begins
    u64 end;    // where every pass ends
};

class VorbisLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(VorbisLoop, PositionCyclesBetweenTheLoopPoints) {
    // Records are loop end, loop start, lapped. A loop end of -1 means the end of the data, and
    // one past the data is clamped to kFrames; the lapped case expects the same points as the
    // plain one.
    const LoopCase c = GetParam();
    MemoryReader reader("tone.ogg", ThreeSecondTone());
    ovmem decoder;
    ASSERT_TRUE(decoder.Open(&reader, true, &c.record));
    std::array<u8, 4096> buffer{};
    u64 position = 0;
    int passes = 0;
    // Enough chunks for several passes.
    for (int i = 0; i < 2000 && passes < 4; ++i) {
        // PcmTell must equal the frames counted so far (mono makes bytes / 2 a frame count), reset
        // to the loop start at each jump.
        ASSERT_EQ(decoder.PcmTell(), static_cast<i64>(position)) << c.what << " chunk " << i;
        const ovmem::Chunk chunk = decoder.DecodeChunk(buffer.data(), buffer.size());
        ASSERT_FALSE(chunk.error);
        position += chunk.bytes / 2;
        ASSERT_LE(position, c.end) << c.what;
        // No chunk may carry the position past the loop end, and the chunk that jumped stops
        // exactly on it, even for a loop end of 50000 that falls inside a 2048-frame chunk.
        if (chunk.jumped) {
            // The chunk before a jump stops exactly at the loop end.
            EXPECT_EQ(position, c.end) << c.what;
            position = c.start;
            ++passes;
        }
    }
    EXPECT_EQ(passes, 4) << c.what;
    EXPECT_TRUE(decoder.LoopEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VorbisLoop,
    ::testing::Values(
        LoopCase{"no loop end: from the end to frame 0", {-1, 0, 0}, 0, kFrames},
        LoopCase{"two seconds, then the second one", {2 * 44100, 44100, 0}, 44100, 2 * 44100},
        LoopCase{"the same, cross-lapped", {2 * 44100, 44100, 1}, 44100, 2 * 44100},
        LoopCase{"a loop end inside a chunk", {50000, 1234, 0}, 1234, 50000},
        LoopCase{"a loop end past the data", {10 * 44100, 500, 0}, 500, kFrames}));

TEST(VorbisLoop, AZeroRecordMeansNoLoopEnd) {
    const u8 zeros[12] = {};
    SoundLoopInfo record;
    // An all-zero 12-byte record reads as loop end -1, not frame 0.
    record.Parse(zeros, 12);
    EXPECT_EQ(record.loopEnd, -1);
    EXPECT_EQ(record.loopStart, 0);
    EXPECT_EQ(record.lapped, 0);
}

TEST(VorbisLoop, AShortSideFileKeepsWhatItDoesNotHold) {
    // Little-endian 32-bit fields: 10 27 00 00 is a loop end of 10000, 64 00 00 00 a loop start of
    // 100, then a lapped flag of 1. Size 4 reads only the loop end, 8 adds the start, and under 4
    // keeps the defaults.
    const u8 bytes[12] = {0x10, 0x27, 0, 0, 0x64, 0, 0, 0, 1, 0, 0, 0};
    const std::pair<u32, SoundLoopInfo> cases[] = {{0, {-1, 0, 0}},
                                                   {3, {-1, 0, 0}},
                                                   {4, {10000, 0, 0}},
                                                   {8, {10000, 100, 0}},
                                                   {12, {10000, 100, 1}}};
    for (const auto& [size, expected] : cases) {
        SoundLoopInfo record;
        record.Parse(bytes, size);
        EXPECT_EQ(record.loopEnd, expected.loopEnd) << size;
        EXPECT_EQ(record.loopStart, expected.loopStart) << size;
        EXPECT_EQ(record.lapped, expected.lapped) << size;
    }
    // A short file whose loop end is 0 has no loop end, not one at frame 0.
    SoundLoopInfo record;
    record.Parse(std::array<u8, 4>{}.data(), 4);
    EXPECT_EQ(record.loopEnd, -1);
}

TEST(VorbisLoop, SideFileNamesCutAtTheLastDot) {
    // The side file replaces what follows the last dot with saf, or appends .saf when there is no
    // dot.
    EXPECT_EQ(SoundLoopFileName("bgm01.ogg"), "bgm01.saf");
    EXPECT_EQ(SoundLoopFileName("a.b.ogg"), "a.b.saf");
    EXPECT_EQ(SoundLoopFileName("plain"), "plain.saf");
}

struct DeadLoopCase {
    const char* what;
    SoundLoopInfo record;
};

class VorbisDeadLoop : public ::testing::TestWithParam<DeadLoopCase> {};

// A loop that would replay nothing must not keep the decoder busy forever: the sound plays on
// without it and ends.
TEST_P(VorbisDeadLoop, EndsInsteadOfSpinning) {
    const DeadLoopCase c = GetParam();
    MemoryReader reader("tone.ogg", ThreeSecondTone());
    ovmem decoder;
    ASSERT_TRUE(decoder.Open(&reader, true, &c.record));
    // 5000 chunks is far more than one pass needs, so ending within them shows the loop was
    // dropped.
    const Decoded d = DecodeAll(decoder, 5000);
    EXPECT_TRUE(d.ended) << c.what;
    EXPECT_FALSE(decoder.LoopEnabled()) << c.what;
    // At least one whole pass and no more than two.
    EXPECT_GE(d.frames, kFrames) << c.what;
    EXPECT_LE(d.frames, 2 * kFrames) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VorbisDeadLoop,
    ::testing::Values(DeadLoopCase{"start equal to end", {44100, 44100, 0}},
                      DeadLoopCase{"both at frame 0", {0, 0, 0}},
                      DeadLoopCase{"start past the data", {-1, 10 * 44100, 0}},
                      DeadLoopCase{"start at the very end", {-1, static_cast<i32>(kFrames), 0}},
                      DeadLoopCase{"lapped start past the data", {-1, 10 * 44100, 1}}));

TEST(VorbisDecoder, WithoutLoopsTheLoopPointsAreIgnored) {
    MemoryReader reader("tone.ogg", ThreeSecondTone());
    ovmem decoder;
    // With looping off, a one-second loop end is ignored and all 132300 frames come out.
    const SoundLoopInfo record{44100, 100, 0};
    ASSERT_TRUE(decoder.Open(&reader, false, &record));
    const Decoded d = DecodeAll(decoder, 1000);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.frames, kFrames);
}

TEST(VorbisDecoder, DamagedPagesAreSkippedNeverPassedOnAsLengths) {
    const u32 frames = 5 * kRate;
    // Five seconds of stereo spans enough pages to spoil one in the middle.
    std::vector<u8> ogg =
        test::EncodeVorbis(test::SineTone(frames, 2, kRate, 330, 9000), 2, kRate, 0.6f);
    std::vector<size_t> pages;
    // Pages are found by their OggS capture pattern.
    for (size_t i = 0; i + 4 < ogg.size(); ++i) {
        if (std::equal(ogg.begin() + i, ogg.begin() + i + 4, "OggS")) pages.push_back(i);
    }
    ASSERT_GE(pages.size(), 5u);
    // Spoil the body of a page in the middle; its checksum no longer matches.
    const size_t middle = pages[pages.size() / 2];
    // Every fifth byte from 40 bytes into the middle page up to the next page is flipped, so that
    // page's CRC fails.
    for (size_t at = middle + 40; at < pages[pages.size() / 2 + 1]; at += 5) ogg[at] ^= 0x5a;
    MemoryReader reader("bad.ogg", ogg);
    ovmem decoder;
    ASSERT_TRUE(decoder.Open(&reader, false, nullptr));
    const Decoded d = DecodeAll(decoder, 5000);
    EXPECT_TRUE(d.ended);
    u32 errors = 0;
    for (const ovmem::Chunk& chunk : d.chunks) {
        // No chunk exceeds the 4096-byte buffer, and an error chunk reports 0 bytes rather than a
        // length.
        EXPECT_LE(chunk.bytes, 4096u);
        if (chunk.error) {
            ++errors;
            EXPECT_EQ(chunk.bytes, 0u);
        }
    }
    EXPECT_GT(errors, 0u);
    // Fewer frames than encoded, since the spoiled page is lost, but more than half.
    EXPECT_LT(d.frames, frames);
    EXPECT_GT(d.frames, frames / 2);  // decoding went on after the damage
}

}  // namespace
}  // namespace vosk
