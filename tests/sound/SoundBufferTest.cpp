/*
 * Drives CSoundBuffer through a device initialised without output, writing whole segments the way
 * the feeder would and pulling mixed frames to move the play cursor. Each write replaces one
 * segment, so the order of writes and pulls decides which bytes each check sees. The tests check
 * when playback starts and that a segment is refilled only after the cursor has left it. They also
 * check that the level record and meter ring describe the segment being replaced, which is what
 * was just heard. The rest cover how pause and stop treat the cursor, the volume and a waiting
 * feeder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/TickClock.h"
#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"
#include "sound/VolumeAttenuationTable.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

constexpr u32 kSegment = CSoundBuffer::kSegmentSize;
constexpr u32 kSegmentFrames = kSegment / 4;  // stereo 16-bit

// One segment of square wave. Its samples are only plus or minus the amplitude, so a level taken
// over the segment, whether peak or average, comes out as the amplitude.
std::vector<u8> SquareSegment(i16 amplitude) {
    return test::PcmBytes(test::SquareTone(kSegmentFrames, 2, 64, amplitude));
}

class SoundBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(device.InitWithoutOutput());
        ASSERT_TRUE(buffer.Create(&device, 44100, 2));
    }
    // Hands a whole segment to the buffer, as the feeder does.
    void WriteWhole(const std::vector<u8>& data) {
        u32 done = 0;
        // This counts every zero-length write over the whole call, not only a run of them. The
        // third one fails the test, and being an ASSERT it returns from this helper only.
        int refusals = 0;
        while (done < data.size()) {
            const u32 n =
                buffer.WriteSegment(data.data() + done, static_cast<u32>(data.size()) - done);
            done += n;
            ASSERT_LT(refusals += n == 0, 3) << "the buffer kept refusing";
        }
    }
    CSoundDevice device;
    CSoundBuffer buffer;
};

TEST_F(SoundBufferTest, PlaybackStartsOnceFifteenSegmentsHoldSound) {
    for (int i = 0; i < 14; ++i) WriteWhole(SquareSegment(1000));
    EXPECT_FALSE(buffer.HasStarted());
    WriteWhole(SquareSegment(1000));
    EXPECT_TRUE(buffer.HasStarted());
    EXPECT_TRUE(buffer.IsPlaying());
    // Every segment now waits to be heard: nothing more is taken until the cursor moves on.
    buffer.Wake();
    EXPECT_EQ(buffer.WriteSegment(SquareSegment(1).data(), kSegment), 0u);
    // Pulling one segment's worth of frames moves the cursor past the first segment. Its first
    // sample is the square wave's positive half.
    const test::Pcm heard = test::Pull(device, kSegmentFrames);
    EXPECT_EQ(heard[0], 1000);
    // Now a whole segment is free again and is taken in one call.
    EXPECT_EQ(buffer.WriteSegment(SquareSegment(1).data(), kSegment), kSegment);
}

TEST_F(SoundBufferTest, TheLevelRecordFollowsWhatWasHeard) {
    VoiceLevelRecord record;
    buffer.SetLevelRecord(&record);
    const i16 amplitudes[] = {500, 1000, 2000, 4000, 8000,  16000, 32000, 3000,
                              300, 100,  7000, 9000, 11000, 0,     12345};
    for (const i16 a : amplitudes) WriteWhole(SquareSegment(a));
    // Before playback the bytes replaced were silence.
    EXPECT_EQ(record.level.load(), 0u);
    // There is one count per segment written, silent replacements included.
    EXPECT_EQ(record.counter.load(), 15);
    EXPECT_EQ(record.fresh.load(), 1);
    // The cursor enters segment 1; segment 15 (never heard) and then segment 0 are replaced.
    test::Pull(device, kSegmentFrames);
    WriteWhole(SquareSegment(1));
    EXPECT_EQ(record.level.load(), 0u);
    WriteWhole(SquareSegment(1));
    // The second write replaces segment 0, whose wave had amplitude 500, the first entry.
    EXPECT_EQ(record.level.load(), 500u);
    // Each pull moves the cursor one segment on and frees segment k. The counter started at 15 and
    // gained two above, and each write adds one, so at k = 1 it reads 18. Entry 13 has amplitude 0
    // and so gives level 0.
    for (size_t k = 1; k < 15; ++k) {
        test::Pull(device, kSegmentFrames);
        WriteWhole(SquareSegment(1));
        EXPECT_EQ(record.level.load(), static_cast<u32>(amplitudes[k])) << k;
        EXPECT_EQ(record.counter.load(), static_cast<i32>(17 + k));
    }
}

TEST_F(SoundBufferTest, HeardBytesGoToTheMeterRingWrapping) {
    VoiceLevelRecord record;
    // Every slot starts non-zero, so the silence later written into it differs from the starting
    // contents.
    std::vector<u8> ring(10000, 0xee);
    record.ring = ring.data();
    record.ringSize = static_cast<i32>(ring.size());
    record.meterEnabled = 1;
    buffer.SetLevelRecord(&record);
    std::vector<std::vector<u8>> segments;
    for (int i = 0; i < 15; ++i) {
        segments.push_back(test::PcmBytes(test::RampTone(kSegmentFrames, 2)));
        // Adding i to every byte makes neighbouring segments differ, so a segment landing in the
        // wrong place fails the comparison.
        for (u8& b : segments.back()) b = static_cast<u8>(b + i);
        WriteWhole(segments.back());
    }
    EXPECT_EQ(record.ringTotal, 15 * static_cast<i32>(kSegment));  // silence before playback
    std::vector<u8> expected;  // every byte the ring was given, in order
    expected.assign(15 * kSegment, 0);
    test::Pull(device, kSegmentFrames);
    WriteWhole(SquareSegment(1));  // replaces segment 15: silence
    expected.insert(expected.end(), kSegment, 0);
    WriteWhole(SquareSegment(1));  // replaces segment 0: heard
    expected.insert(expected.end(), segments[0].begin(), segments[0].end());
    ASSERT_EQ(record.ringTotal, static_cast<i32>(expected.size()));
    // The write position wraps modulo the ring size.
    const size_t pos = expected.size() % ring.size();
    EXPECT_EQ(record.ringWritePos, static_cast<i32>(pos));
    for (size_t i = 0; i < ring.size(); ++i) {
        // The ring holds the last ring.size() bytes, ending just before the write position.
        const size_t age = (pos + ring.size() - 1 - i) % ring.size();
        ASSERT_EQ(ring[i], expected[expected.size() - 1 - age]) << i;
    }
}

TEST_F(SoundBufferTest, APausedBufferIsSilentAndResumesAtItsVolume) {
    for (int i = 0; i < 15; ++i) WriteWhole(SquareSegment(10000));
    buffer.SetVolume(40);
    const i32 attenuation = buffer.GetAttenuation();
    EXPECT_EQ(attenuation, VolumeAttenuationTable()[40]);
    // This moves the cursor away from 0 before pausing, so keeping the cursor across the pause is
    // a real check.
    test::Pull(device, 100);
    buffer.SetPaused(true);
    EXPECT_TRUE(buffer.IsPaused());
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.WriteSegment(SquareSegment(1).data(), kSegment), 0u);
    const test::Pcm silent = test::Pull(device, 512);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](i16 v) { return v == 0; }));
    // The cursor is recorded so the test can show that resuming continues from the same spot.
    const u32 cursor = buffer.Output()->GetPlayCursor();
    buffer.SetPaused(false);
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetAttenuation(), attenuation);
    EXPECT_EQ(buffer.Output()->GetPlayCursor(), cursor);
    const test::Pcm resumed = test::Pull(device, 512);
    // Index 1000 lies within the 1024 interleaved samples pulled. The square wave's magnitude is
    // constant, so any sample should be 10000 scaled by the restored gain, within 2 for rounding.
    EXPECT_NEAR(std::abs(resumed[1000]), 10000 * AttenuationToGain(attenuation), 2);
}

TEST_F(SoundBufferTest, StopRewindsAndTheFeederIsToldTheBufferIsDone) {
    for (int i = 0; i < 15; ++i) WriteWhole(SquareSegment(1000));
    test::Pull(device, 3000);
    buffer.Stop();
    EXPECT_FALSE(buffer.HasStarted());
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.Output()->GetPlayCursor(), 0u);
    // A zero timeout only checks the state: after Stop it is already true, so a feeder waiting on
    // this buffer is not left blocked.
    EXPECT_TRUE(buffer.WaitUntilFed(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace vosk
