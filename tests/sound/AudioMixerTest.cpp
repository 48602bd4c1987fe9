/*
 * Tests the software mixer: buffers are created from it, filled with 16-bit PCM and played, and
 * Mix pulls interleaved stereo frames out of every playing buffer. The tests cover rate
 * conversion, volume and pan, ramps on volume changes, clipping, notify positions, and how buffer
 * creation and writes are refused. One stereo frame is 4 bytes, which is the unit of play cursors
 * and notify positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/AudioMixer.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::Pcm;

Pcm MixFrames(AudioMixer& mixer, u32 frames) {
    // Output is always interleaved stereo, so there are 2 samples per frame.
    Pcm out(static_cast<size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

std::unique_ptr<AudioBuffer> BufferWith(AudioMixer& mixer, const Pcm& pcm, u32 channels, u32 rate) {
    // The pcm size counts i16 samples, so doubling it gives the size in bytes.
    auto buffer = mixer.CreateBuffer(AudioFormat{rate, channels}, static_cast<u32>(pcm.size() * 2));
    EXPECT_TRUE(buffer);
    if (buffer) {
        EXPECT_TRUE(buffer->Write(0, pcm.data(), static_cast<u32>(pcm.size() * 2)));
    }
    return buffer;
}

TEST(AudioMixer, StereoAtTheOutputRateIsHeardExactlyThenEnds) {
    AudioMixer mixer;
    // 1000 stereo frames, or 2000 samples. After them, from sample 2000 on, the output must be
    // silent because Play(false) does not loop.
    const Pcm pcm = test::RampTone(1000, 2);
    auto buffer = BufferWith(mixer, pcm, 2, 44100);
    buffer->Play(false);
    const Pcm out = MixFrames(mixer, 1200);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 2000, out.end(), [](i16 v) { return v == 0; }));
    EXPECT_FALSE(buffer->IsPlaying());
}

TEST(AudioMixer, MonoAtHalfRateIsUpmixedAndInterpolated) {
    AudioMixer mixer;
    Pcm pcm(100);
    std::iota(pcm.begin(), pcm.end(), 0);
    for (i16& v : pcm) v = static_cast<i16>(v * 100);
    auto buffer = BufferWith(mixer, pcm, 1, 22050);
    buffer->Play(true);
    const Pcm out = MixFrames(mixer, 150);
    for (u32 i = 0; i < 150; ++i) {
        // At half rate each source sample covers two output frames, and odd frames take the
        // midpoint. For example, output frame 3 is (pcm[1] + pcm[2]) / 2 = (100 + 200) / 2 = 150.
        const double expected = (i % 2 == 0) ? pcm[i / 2] : (pcm[i / 2] + pcm[i / 2 + 1]) / 2.0;
        EXPECT_NEAR(out[2 * i], expected, 1) << i;
        // A mono source is copied to both output channels.
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
    }
}

TEST(AudioMixer, LoopingWrapsAndAFrequencyChangeSpeedsUp) {
    AudioMixer mixer;
    const Pcm pcm = test::RampTone(100, 2);
    auto buffer = BufferWith(mixer, pcm, 2, 44100);
    buffer->Play(true);
    Pcm out = MixFrames(mixer, 250);
    // The 100-frame buffer loops, so output frame 250 reads source frame 50.
    for (u32 i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], pcm[2 * (i % 100)]) << i;
    buffer->SetPlayCursor(0);
    // Doubling the frequency doubles the step, so output frame i reads source frame 2i. After 40
    // frames the cursor is at source frame 80, which is 80 × 4 = 320 bytes.
    buffer->SetFrequency(88200);
    out = MixFrames(mixer, 40);
    for (u32 i = 0; i < 40; ++i) ASSERT_EQ(out[2 * i], pcm[2 * (2 * i)]) << i;
    EXPECT_EQ(buffer->GetPlayCursor(), 80u * 4);
}

// The cases fit an amplitude of 10^(volume / 2000). -602 gives 0.5, -2000 gives 0.1, and -10000 or
// below is silent. A positive pan lowers the left channel and a negative pan lowers the right, and
// both factors multiply: -602 with -602 gives left 0.5 and right 0.5 × 0.5 = 0.25.
struct GainCase {
    i32 volume;
    i32 pan;
    double left;
    double right;
};

class AudioMixerGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(AudioMixerGain, VolumeAndPanScaleEachChannel) {
    const GainCase c = GetParam();
    AudioMixer mixer;
    auto buffer = BufferWith(mixer, Pcm(2000 * 2, 10000), 2, 44100);
    buffer->SetVolume(c.volume);
    buffer->SetPan(c.pan);
    buffer->Play(true);
    const Pcm out = MixFrames(mixer, 64);
    EXPECT_NEAR(out[0], 10000 * c.left, 2);
    EXPECT_NEAR(out[1], 10000 * c.right, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioMixerGain,
                         ::testing::Values(GainCase{0, 0, 1, 1}, GainCase{-602, 0, 0.5, 0.5},
                                           GainCase{-2000, 0, 0.1, 0.1}, GainCase{-10000, 0, 0, 0},
                                           GainCase{-20000, 0, 0, 0}, GainCase{0, 10000, 0, 1},
                                           GainCase{0, -10000, 1, 0}, GainCase{0, 602, 0.5, 1},
                                           GainCase{-602, -602, 0.5, 0.25}));

TEST(AudioMixer, AVolumeChangeIsHeardWithinOnePeriod) {
    AudioMixer mixer;
    auto buffer = BufferWith(mixer, Pcm(4096 * 2, 8000), 2, 44100);
    buffer->Play(true);
    // The first period sets the volume that the next period ramps from.
    MixFrames(mixer, 256);
    buffer->SetVolume(kAudioVolumeSilent);
    // The change is spread over the next 256-frame period. Its first sample is still near 8000 and
    // its last left sample, ramp[510], is near 0.
    const Pcm ramp = MixFrames(mixer, 256);
    EXPECT_GT(ramp[0], 7000);            // the period starts where the last one ended
    EXPECT_LT(std::abs(ramp[510]), 40);  // and ends at the new volume
    const Pcm after = MixFrames(mixer, 256);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](i16 v) { return v == 0; }));

    buffer->SetVolume(kAudioVolumeFull);
    // The master volume also ramps, so only the second period after the change is fully silent.
    mixer.SetMasterVolume(kAudioVolumeSilent);
    MixFrames(mixer, 256);
    const Pcm muted = MixFrames(mixer, 256);
    EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](i16 v) { return v == 0; }));
}

TEST(AudioMixer, StopSilencesAtOnceAndKeepsTheCursor) {
    AudioMixer mixer;
    auto buffer = BufferWith(mixer, Pcm(4096 * 2, 8000), 2, 44100);
    buffer->Play(true);
    MixFrames(mixer, 300);
    // Stop cuts the sound with no ramp and leaves the cursor at 300 frames × 4 bytes.
    buffer->Stop();
    const Pcm out = MixFrames(mixer, 300);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](i16 v) { return v == 0; }));
    EXPECT_EQ(buffer->GetPlayCursor(), 300u * 4);
}

TEST(AudioMixer, SumsAreClippedToSixteenBits) {
    AudioMixer mixer;
    auto a = BufferWith(mixer, Pcm(100 * 2, 30000), 2, 44100);
    auto b = BufferWith(mixer, Pcm(100 * 2, 30000), 2, 44100);
    auto c = BufferWith(mixer, Pcm(100 * 2, -30000), 1, 44100);
    a->Play(true);
    b->Play(true);
    // 30000 + 30000 clips to 32767.
    EXPECT_EQ(MixFrames(mixer, 10)[0], 32767);
    a->Stop();
    b->Stop();
    c->Play(true);
    // Two mono buffers at -30000 sum to -60000 in each channel, which clips to -32768.
    auto d = BufferWith(mixer, Pcm(100, -30000), 1, 44100);
    d->Play(true);
    EXPECT_EQ(MixFrames(mixer, 10)[0], -32768);
}

TEST(AudioMixer, NotificationsFollowTheCursorAndWakesCutWaitsShort) {
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(AudioFormat{44100, 2}, 4 * 8192);
    // Notify positions are bytes: 8192 bytes is 2048 stereo frames, so 2047 frames do not yet
    // cross the first one.
    buffer->SetNotifyPositions({0, 8192, 16384, 24576});
    using Result = AudioBuffer::WaitResult;
    // A zero timeout makes each wait return at once instead of blocking.
    const std::chrono::milliseconds none{0};
    buffer->Play(true);
    EXPECT_EQ(buffer->WaitForNotify(none), Result::kTimedOut);  // resting at 0 is no crossing
    MixFrames(mixer, 2047);
    EXPECT_EQ(buffer->WaitForNotify(none), Result::kTimedOut);
    MixFrames(mixer, 1);
    EXPECT_EQ(buffer->WaitForNotify(none), Result::kNotified);
    EXPECT_EQ(buffer->WaitForNotify(none), Result::kTimedOut);  // consumed
    // 3 × 2048 frames cross three positions, yet a single wait returns kNotified here.
    MixFrames(mixer, 3 * 2048);  // through 16384, 24576 and round to 0
    EXPECT_EQ(buffer->WaitForNotify(none), Result::kNotified);
    // Wake makes the next wait return kWoken.
    buffer->Wake();
    EXPECT_EQ(buffer->WaitForNotify(none), Result::kWoken);
}

TEST(AudioMixer, RefusesUnplayableBuffersAndReleasedOnesLeaveTheMix) {
    AudioMixer mixer;
    // Refused: 3 channels, a rate of 0, a size of 3 bytes that is not a whole frame, and a size
    // over kMaxBufferBytes.
    EXPECT_FALSE(mixer.CreateBuffer(AudioFormat{44100, 3}, 1024));
    EXPECT_FALSE(mixer.CreateBuffer(AudioFormat{0, 2}, 1024));
    EXPECT_FALSE(mixer.CreateBuffer(AudioFormat{44100, 2}, 3));
    EXPECT_FALSE(mixer.CreateBuffer(AudioFormat{44100, 2}, AudioMixer::kMaxBufferBytes + 4));
    auto buffer = mixer.CreateBuffer(AudioFormat{44100, 2}, 1024);
    ASSERT_TRUE(buffer);
    // Offset 1024 is past the end of a 1024-byte buffer, and a null source is refused.
    EXPECT_FALSE(buffer->Write(1024, "x", 1));
    EXPECT_FALSE(buffer->Write(0, nullptr, 2048));
    EXPECT_EQ(mixer.BufferCount(), 1u);
    buffer.reset();
    // Releasing the buffer removes it from the mixer's count.
    EXPECT_EQ(mixer.BufferCount(), 0u);
}

TEST(AudioMixer, WritesWrapAndReturnWhatTheyReplace) {
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(AudioFormat{44100, 2}, 16);
    const u8 first[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(buffer->Write(0, first, 16));
    const u8 second[8] = {21, 22, 23, 24, 25, 26, 27, 28};
    u8 replaced[8] = {};
    // 8 bytes at offset 12 of a 16-byte buffer wrap onto bytes 12–15 and 0–3, and replaced
    // receives their old contents.
    ASSERT_TRUE(buffer->Write(12, second, 8, replaced));
    const u8 expected[8] = {13, 14, 15, 16, 1, 2, 3, 4};
    EXPECT_TRUE(std::equal(replaced, replaced + 8, expected));
}

}  // namespace
}  // namespace vosk
