#include <gtest/gtest.h>

#include "sound/CSoundClip.h"
#include "sound/CSoundDevice.h"
#include "sound/WavHeader.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::WavFile;
using test::MemoryReader;
using test::Pcm;

std::vector<u8> GoodWav() {
    return WavFile(2, 22050, 16, test::PcmBytes(test::RampTone(64, 2)));
}

void PutU32(std::vector<u8>& w, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) w[at + i] = static_cast<u8>(v >> (8 * i));
}
void PutU16(std::vector<u8>& w, size_t at, u16 v) {
    w[at] = static_cast<u8>(v);
    w[at + 1] = static_cast<u8>(v >> 8);
}

struct HeaderCase {
    const char* what;
    void (*damage)(std::vector<u8>&);
    bool parses;
    bool playable;
};

class WavHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaders, AreCheckedFieldByField) {
    const HeaderCase c = GetParam();
    std::vector<u8> wav = GoodWav();
    c.damage(wav);
    WavHeader header;
    const bool parsed = header.Parse(wav.data(), static_cast<u32>(wav.size()));
    EXPECT_EQ(parsed, c.parses) << c.what;
    if (parsed) {
        EXPECT_EQ(header.IsPlayable(), c.playable) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavHeaders,
    ::testing::Values(
        HeaderCase{"good", [](std::vector<u8>&) {}, true, true},
        HeaderCase{"not RIFF", [](std::vector<u8>& w) { w[3] = 'X'; }, false, false},
        HeaderCase{"not WAVE", [](std::vector<u8>& w) { w[8] = 'A'; }, false, false},
        HeaderCase{"no fmt", [](std::vector<u8>& w) { w[12] = 'F'; }, false, false},
        HeaderCase{"18-byte fmt", [](std::vector<u8>& w) { PutU32(w, 16, 18); }, false, false},
        HeaderCase{"float format", [](std::vector<u8>& w) { PutU16(w, 20, 3); }, false, false},
        HeaderCase{"extra chunk", [](std::vector<u8>& w) { std::copy_n("LIST", 4, &w[36]); },
                   false, false},
        HeaderCase{"short header", [](std::vector<u8>& w) { w.resize(43); }, false, false},
        HeaderCase{"three channels", [](std::vector<u8>& w) { PutU16(w, 22, 3); }, true, false},
        HeaderCase{"24 bits", [](std::vector<u8>& w) { PutU16(w, 34, 24); }, true, false},
        HeaderCase{"block align", [](std::vector<u8>& w) { PutU16(w, 32, 2); }, true, false},
        HeaderCase{"rate 0", [](std::vector<u8>& w) { PutU32(w, 24, 0); }, true, false},
        HeaderCase{"8-bit stereo",
                   [](std::vector<u8>& w) {
                       PutU16(w, 32, 2);
                       PutU16(w, 34, 8);
                   },
                   true, true}));

class SoundClipTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(device.InitWithoutOutput()); }
    CSoundDevice device;
};

TEST_F(SoundClipTest, PlaysOnceExactlyAsStored) {
    const Pcm pcm = test::RampTone(500, 2);
    MemoryReader reader("click.wav", WavFile(2, 44100, 16, test::PcmBytes(pcm)));
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "click.wav"));
    EXPECT_FALSE(clip.IsPlaying());
    ASSERT_TRUE(clip.Play(100));
    EXPECT_TRUE(clip.IsPlaying());
    const Pcm out = test::Pull(device, 600);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 1000, out.end(), [](i16 v) { return v == 0; }));
    EXPECT_FALSE(clip.IsPlaying());
    // Play rewinds.
    ASSERT_TRUE(clip.Play(100));
    EXPECT_EQ(test::Pull(device, 1)[0], pcm[0]);
}

TEST_F(SoundClipTest, VolumeFollowsTheTable) {
    MemoryReader reader("a.wav", WavFile(1, 44100, 16, test::PcmBytes(Pcm(100, 10000))));
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "a.wav"));
    const std::pair<i32, i32> cases[] = {{-1, -10000}, {0, -10000}, {50, -602}, {100, 0}, {150, 0}};
    for (const auto& [percent, attenuation] : cases) {
        ASSERT_TRUE(clip.Play(percent));
        EXPECT_EQ(clip.Output()->GetVolume(), attenuation) << percent;
    }
    clip.SetVolume(10);
    EXPECT_EQ(clip.Output()->GetVolume(), -2000);
}

TEST_F(SoundClipTest, DataSizeIsClampedToTheBytesPresent) {
    std::vector<u8> wav = WavFile(1, 44100, 16, test::PcmBytes(Pcm(128, 1000)));
    PutU32(wav, 40, 1000000);
    MemoryReader reader("long.wav", wav);
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "long.wav"));
    EXPECT_EQ(clip.Output()->Size(), 256u);
}

TEST_F(SoundClipTest, EightBitSamplesAreWidened) {
    MemoryReader reader("b.wav", WavFile(1, 44100, 8, std::vector<u8>{128, 255, 0, 192}));
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "b.wav"));
    ASSERT_TRUE(clip.Play(100));
    const Pcm out = test::Pull(device, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 32512);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[6], 16384);
}

TEST_F(SoundClipTest, RefusedLoadsLeaveTheClipUnloaded) {
    CSoundClip clip(&device);
    MemoryReader empty("none.wav", WavFile(2, 44100, 16, std::vector<u8>{1, 2}));  // less than one frame
    EXPECT_FALSE(clip.Load(&empty, "none.wav"));
    MemoryReader good("good.wav", GoodWav());
    EXPECT_FALSE(clip.Load(&good, "missing.wav"));
    EXPECT_FALSE(clip.Load(nullptr, "good.wav"));
    std::vector<u8> bad = GoodWav();
    PutU32(bad, 16, 18);
    MemoryReader refused("bad.wav", bad);
    EXPECT_FALSE(clip.Load(&refused, "bad.wav"));
    EXPECT_FALSE(clip.IsLoaded());
    EXPECT_FALSE(clip.Play(100));
}

TEST_F(SoundClipTest, ASecondLoadReplacesTheSoundAndKeepsTheDevice) {
    CSoundClip clip(&device);
    MemoryReader first("1.wav", WavFile(1, 44100, 16, test::PcmBytes(Pcm(10, 111))));
    MemoryReader second("2.wav", WavFile(1, 44100, 16, test::PcmBytes(Pcm(20, 222))));
    ASSERT_TRUE(clip.Load(&first, "1.wav"));
    ASSERT_TRUE(clip.Load(&second, "2.wav"));
    EXPECT_EQ(device.Mixer().BufferCount(), 1u);
    ASSERT_TRUE(clip.Play(100));
    EXPECT_EQ(test::Pull(device, 1)[0], 222);
}

TEST_F(SoundClipTest, WithoutAReadyDeviceNothingLoads) {
    MemoryReader reader("good.wav", GoodWav());
    CSoundClip none(nullptr);
    EXPECT_FALSE(none.Load(&reader, "good.wav"));
    CSoundDevice silent;
    CSoundClip onSilent(&silent);
    EXPECT_FALSE(onSilent.Load(&reader, "good.wav"));
    CSoundClip moved(nullptr);
    moved.SetDevice(&device);
    EXPECT_TRUE(moved.Load(&reader, "good.wav"));
    moved.Release();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_EQ(device.Mixer().BufferCount(), 0u);
}

}  // namespace
}  // namespace vosk
