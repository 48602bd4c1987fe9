/*
 * Checks the WAV path from file bytes to the mixer. WavHeader is probed with one damaged field at
 * a time, which either fails Parse or parses and fails only IsPlayable. CSoundClip loads in-memory
 * or archived WAV entries onto a CSoundDevice started without output, and the tests pull its mixer
 * by hand to see exactly what is heard. A load needs a ready device and a reader holding the named
 * entry. Each accepted layout comes out as signed 16-bit stereo, and a layout that parses but
 * cannot play is refused with one log line.
 */
#include <gtest/gtest.h>

#include "sound/CSoundClip.h"

#include "core/ArchiveSet.h"
#include "core/DebugLog.h"
#include "sound/CSoundDevice.h"
#include "sound/WavHeader.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::MemoryReader;
using test::Pcm;
using test::WavFile;

// A valid stereo 16-bit file at 22050 Hz holding 64 ramp frames, so 256 data bytes and a block
// align of 4; each header case damages a fresh copy of it.
std::vector<u8> GoodWav() {
    return WavFile(2, 22050, 16, test::PcmBytes(test::RampTone(64, 2)));
}

// Writes v little-endian at byte offset at, as WAV header fields are stored; PutU16 does the same
// for two bytes.
void PutU32(std::vector<u8>& w, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) w[at + i] = static_cast<u8>(v >> (8 * i));
}
void PutU16(std::vector<u8>& w, size_t at, u16 v) {
    w[at] = static_cast<u8>(v);
    w[at + 1] = static_cast<u8>(v >> 8);
}

// One header variant: damage edits the good file, parses is what Parse must return, and playable
// is checked only when it parses.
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
    // A refused header has no IsPlayable answer worth checking, so only parsed ones go on.
    if (parsed) {
        EXPECT_EQ(header.IsPlayable(), c.playable) << c.what;
    }
}

// Offsets follow the 44-byte layout: 0 RIFF, 8 WAVE, 12 fmt, 16 fmt size, 20 format tag, 22
// channels, 24 rate, 32 block align, 34 bits, 36 data tag, 40 data size. Structural damage fails
// Parse, while consistent but odd fields only fail IsPlayable; the byte rate at 28 is never
// touched.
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
        HeaderCase{"three channels",
                   [](std::vector<u8>& w) {
                       // Three 16-bit channels need a block align of 3 × 2 = 6 bytes to stay
                       // consistent.
                       PutU16(w, 22, 3);
                       PutU16(w, 32, 6);
                   },
                   true, true},
        HeaderCase{"24-bit stereo",
                   [](std::vector<u8>& w) {
                       // Two 24-bit channels: 2 × 3 = 6 bytes per frame.
                       PutU16(w, 32, 6);
                       PutU16(w, 34, 24);
                   },
                   true, true},
        HeaderCase{"32-bit, 8 channels",
                   [](std::vector<u8>& w) {
                       // Eight 32-bit channels: 8 × 4 = 32 bytes per frame.
                       PutU16(w, 22, 8);
                       PutU16(w, 32, 32);
                       PutU16(w, 34, 32);
                   },
                   true, true},
        HeaderCase{"24 bits, a 16-bit block align", [](std::vector<u8>& w) { PutU16(w, 34, 24); },
                   true, false},
        HeaderCase{"12 bits",
                   [](std::vector<u8>& w) {
                       // Block align 3 equals two channels of 12 bits, so it is the sample width
                       // itself that makes this unplayable.
                       PutU16(w, 32, 3);
                       PutU16(w, 34, 12);
                   },
                   true, false},
        HeaderCase{"no channels",
                   [](std::vector<u8>& w) {
                       // Zero channels with a matching zero block align parses but leaves nothing
                       // to play.
                       PutU16(w, 22, 0);
                       PutU16(w, 32, 0);
                   },
                   true, false},
        HeaderCase{"block align", [](std::vector<u8>& w) { PutU16(w, 32, 2); }, true, false},
        HeaderCase{"rate 0", [](std::vector<u8>& w) { PutU32(w, 24, 0); }, true, false},
        HeaderCase{"8-bit stereo",
                   [](std::vector<u8>& w) {
                       // Two 8-bit channels: 2 × 1 = 2 bytes per frame.
                       PutU16(w, 32, 2);
                       PutU16(w, 34, 8);
                   },
                   true, true}));

// The device runs without an audio driver, so samples come out only when a test calls test::Pull
// on its mixer.
class SoundClipTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(device.InitWithoutOutput()); }
    CSoundDevice device;
};

TEST_F(SoundClipTest, PlaysOnceExactlyAsStored) {
    // 500 ramp frames make 1000 samples whose value is their frame index, so any skipped or
    // repeated frame shows.
    const Pcm pcm = test::RampTone(500, 2);
    MemoryReader reader("click.wav", WavFile(2, 44100, 16, test::PcmBytes(pcm)));
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "click.wav"));
    EXPECT_FALSE(clip.IsPlaying());
    ASSERT_TRUE(clip.Play(100));
    EXPECT_TRUE(clip.IsPlaying());
    // 600 frames are pulled, 100 past the clip's 500, so the tail must be silent and IsPlaying
    // false after one pass.
    const Pcm out = test::Pull(device, 600);
    // At 100 percent the attenuation is 0, and the output must match the stored samples one for
    // one.
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 1000, out.end(), [](i16 v) { return v == 0; }));
    EXPECT_FALSE(clip.IsPlaying());
    // Play rewinds.
    ASSERT_TRUE(clip.Play(100));
    EXPECT_EQ(test::Pull(device, 1)[0], pcm[0]);
}

TEST_F(SoundClipTest, VolumeFollowsTheTable) {
    // 100 mono samples of 10000; only the output's attenuation is inspected here, not mixed
    // samples.
    MemoryReader reader("a.wav", WavFile(1, 44100, 16, test::PcmBytes(Pcm(100, 10000))));
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "a.wav"));
    // Play sets the attenuation from the percent table, clamping out-of-range percents: -1 gives
    // silence (-10000), 150 gives full volume (0), 50 gives -602.
    const std::pair<i32, i32> cases[] = {{-1, -10000}, {0, -10000}, {50, -602}, {100, 0}, {150, 0}};
    for (const auto& [percent, attenuation] : cases) {
        ASSERT_TRUE(clip.Play(percent));
        EXPECT_EQ(clip.Output()->GetVolume(), attenuation) << percent;
    }
    // SetVolume uses the same table without replaying: 10 percent is -2000.
    clip.SetVolume(10);
    EXPECT_EQ(clip.Output()->GetVolume(), -2000);
}

TEST_F(SoundClipTest, DataSizeIsClampedToTheBytesPresent) {
    // 128 samples make 256 data bytes while the data size field at offset 40 claims 1000000; the
    // clip keeps only the 256 present.
    std::vector<u8> wav = WavFile(1, 44100, 16, test::PcmBytes(Pcm(128, 1000)));
    PutU32(wav, 40, 1000000);
    MemoryReader reader("long.wav", wav);
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "long.wav"));
    EXPECT_EQ(clip.Output()->Size(), 256u);
}

TEST_F(SoundClipTest, EightBitSamplesAreWidened) {
    // 8-bit WAV samples are unsigned around 128 and widen as (v - 128) × 256: 128 → 0, 255 →
    // 32512, 0 → -32768, 192 → 16384.
    MemoryReader reader("b.wav", WavFile(1, 44100, 8, std::vector<u8>{128, 255, 0, 192}));
    CSoundClip clip(&device);
    ASSERT_TRUE(clip.Load(&reader, "b.wav"));
    ASSERT_TRUE(clip.Play(100));
    const Pcm out = test::Pull(device, 4);
    // Mono goes to both sides, so indices 0, 2, 4 and 6 are the left samples of frames 0 to 3.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 32512);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[6], 16384);
}

// Little-endian samples of `bits` bits, the values given as the top 16 bits; the bytes below
// them are filled with a pattern that must not reach the output.
std::vector<u8> Samples(u32 bits, std::initializer_list<i32> values) {
    // For 24 bits each value gets one 0xA5 filler byte and then its low and high byte, e.g. 1000
    // becomes A5 E8 03; 32 bits get two fillers. 8-bit keeps the high byte offset by 128, so 32512
    // becomes 255.
    std::vector<u8> out;
    for (const i32 v : values) {
        if (bits == 8) {
            out.push_back(static_cast<u8>((v >> 8) + 128));
            continue;
        }
        for (u32 low = 16; low < bits; low += 8) out.push_back(0xA5);
        out.push_back(static_cast<u8>(v));
        out.push_back(static_cast<u8>(v >> 8));
    }
    return out;
}

// Every PCM layout a header can state plays, in the mixer's signed 16 bits: wider samples keep
// their top 16 bits; more than two channels fold into two, the first two as the front pair and
// every further one shared by both sides, each side the mean of what it takes.
TEST_F(SoundClipTest, EveryPcmLayoutPlaysFoldedToTheOutput) {
    // Channels past two are added to both sides and each side averaged. Three channels 1000, 2000,
    // 600 give (1000+600)/2 = 800 and (2000+600)/2 = 1300. Four channels 1000, 2000, 300, 600 give
    // 1900/3 = 633 and 2900/3 = 966, the fraction dropped. Six channels 600, -600 and four of 100
    // give 1000/5 = 200 and -200/5 = -40.
    const struct {
        const char* what;
        u32 channels;
        u32 bits;
        std::vector<u8> data;  // two frames
        Pcm heard;             // the two stereo frames pulled from the mixer
    } cases[] = {
        {"8-bit mono", 1, 8, Samples(8, {0, 32512}), {0, 0, 32512, 32512}},
        {"16-bit stereo", 2, 16, Samples(16, {1000, -2000, 3, -4}), {1000, -2000, 3, -4}},
        {"24-bit stereo",
         2,
         24,
         {0x56, 0x34, 0x12, 0xAA, 0xCB, 0xED, 0, 0, 0x80, 0xFF, 0xFF, 0x7F},
         {0x1234, -0x1235, -32768, 32767}},
        {"32-bit stereo", 2, 32, Samples(32, {16384, -16384, 7, -7}), {16384, -16384, 7, -7}},
        {"16-bit, 3 channels",
         3,
         16,
         Samples(16, {1000, 2000, 600, -300, 300, 0}),
         {800, 1300, -150, 150}},
        {"24-bit, 4 channels",
         4,
         24,
         Samples(24, {1000, 2000, 300, 600, 30000, 30000, 30000, 30000}),
         {633, 966, 30000, 30000}},
        {"32-bit, 6 channels",
         6,
         32,
         Samples(32, {600, -600, 100, 100, 100, 100, 0, 0, 0, 0, 0, 500}),
         {200, -40, 100, 100}},
    };
    // The raw 24-bit case shows the low byte dropped, not rounded: 56 34 12 → 0x1234, AA CB ED →
    // 0xEDCB = -0x1235, 00 00 80 → -32768, 80 FF 7F → 32767.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryReader reader("layout.wav", WavFile(c.channels, 44100, c.bits, c.data));
        CSoundClip clip(&device);
        ASSERT_TRUE(clip.Load(&reader, "layout.wav"));
        ASSERT_TRUE(clip.Play(100));
        // Three frames are pulled from two-frame data, so out[4] and out[5] must show playback
        // stopped.
        const Pcm out = test::Pull(device, 3);
        EXPECT_EQ(Pcm(out.begin(), out.begin() + 4), c.heard);
        EXPECT_EQ(out[4], 0) << "two frames, then silence";
    }
}

// A layout the program cannot play leaves the clip unloaded and a line in the log naming the
// entry, the archive it lies in and the cause.
TEST_F(SoundClipTest, ALayoutThatCannotPlayIsLoggedNamingTheFile) {
    // A 16-bit stereo header rewritten to 12 bits with block align 3, which parses but cannot
    // play.
    std::vector<u8> twelveBits = WavFile(2, 44100, 16, std::vector<u8>(64));
    PutU16(twelveBits, 32, 3);
    PutU16(twelveBits, 34, 12);
    std::vector<u8> extensible = WavFile(2, 44100, 16, std::vector<u8>(64));
    // 0xFFFE is the extensible format tag, which the expected cause reports as not a PCM WAV with
    // the 44-byte header.
    PutU16(extensible, 20, 0xFFFE);
    // empty.wav holds 11 data bytes while a 4-channel 24-bit frame takes 12, so not one whole
    // frame; all three entries go into the sys archive.
    test::TestArchives archives({{kArchiveSys,
                                  {{"twelve.wav", twelveBits},
                                   {"wide.wav", extensible},
                                   {"empty.wav", WavFile(4, 44100, 24, std::vector<u8>(11))}}}});
    ASSERT_TRUE(archives.IsOpen());
    test::TempDir dir;
    // The log file and output are redirected into the temp folder and a capture, and set back to
    // log.txt and nullptr at the end.
    SetDebugLogPath(dir / "log.txt");
    std::vector<std::string> lines;
    SetDebugOutput([&](const std::string& line) { lines.push_back(line); });
    const struct {
        const char* name;
        const char* cause;
    } cases[] = {
        {"twelve.wav", "samples of 12 bits"},
        {"wide.wav", "not a PCM WAV with the 44-byte header"},
        {"empty.wav", "no whole frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        CSoundClip clip(&device);
        EXPECT_FALSE(clip.Load(archives.Set().Get(kArchiveSys), c.name));
        EXPECT_FALSE(clip.IsLoaded());
        // Each refused load gives exactly one line, which starts with the entry and the archive
        // file and contains the cause.
        ASSERT_EQ(lines.size(), 1u);
        const std::string head =
            std::string("sound: cannot play \"") + c.name + "\" in \"sys.paz\": ";
        EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.cause), std::string::npos) << lines[0];
    }
    // An entry that is not there is not a sound that cannot play: the caller decides.
    lines.clear();
    // A missing entry fails without writing to the log.
    CSoundClip clip(&device);
    EXPECT_FALSE(clip.Load(archives.Set().Get(kArchiveSys), "missing.wav"));
    EXPECT_TRUE(lines.empty());
    SetDebugOutput(nullptr);
    SetDebugLogPath("log.txt");
}

TEST_F(SoundClipTest, RefusedLoadsLeaveTheClipUnloaded) {
    CSoundClip clip(&device);
    // Every refusal on the same clip must leave it unloaded: data too short for one 4-byte frame,
    // a name the reader does not hold, a null reader, and an 18-byte fmt size that Parse refuses.
    MemoryReader empty("none.wav",
                       WavFile(2, 44100, 16, std::vector<u8>{1, 2}));  // less than one frame
    EXPECT_FALSE(clip.Load(&empty, "none.wav"));
    MemoryReader good("good.wav", GoodWav());
    EXPECT_FALSE(clip.Load(&good, "missing.wav"));
    EXPECT_FALSE(clip.Load(nullptr, "good.wav"));
    std::vector<u8> bad = GoodWav();
    PutU32(bad, 16, 18);
    MemoryReader refused("bad.wav", bad);
    EXPECT_FALSE(clip.Load(&refused, "bad.wav"));
    EXPECT_FALSE(clip.IsLoaded());
    // Play on a clip that never loaded fails.
    EXPECT_FALSE(clip.Play(100));
}

TEST_F(SoundClipTest, ASecondLoadReplacesTheSoundAndKeepsTheDevice) {
    CSoundClip clip(&device);
    MemoryReader first("1.wav", WavFile(1, 44100, 16, test::PcmBytes(Pcm(10, 111))));
    MemoryReader second("2.wav", WavFile(1, 44100, 16, test::PcmBytes(Pcm(20, 222))));
    ASSERT_TRUE(clip.Load(&first, "1.wav"));
    ASSERT_TRUE(clip.Load(&second, "2.wav"));
    // Loading again frees the first buffer, so the mixer holds one buffer and it plays the second
    // file's 222.
    EXPECT_EQ(device.Mixer().BufferCount(), 1u);
    ASSERT_TRUE(clip.Play(100));
    EXPECT_EQ(test::Pull(device, 1)[0], 222);
}

TEST_F(SoundClipTest, WithoutAReadyDeviceNothingLoads) {
    MemoryReader reader("good.wav", GoodWav());
    // A null device and a device never initialised both refuse the load; SetDevice afterwards lets
    // the same reader load.
    CSoundClip none(nullptr);
    EXPECT_FALSE(none.Load(&reader, "good.wav"));
    CSoundDevice silent;
    CSoundClip onSilent(&silent);
    EXPECT_FALSE(onSilent.Load(&reader, "good.wav"));
    CSoundClip moved(nullptr);
    moved.SetDevice(&device);
    EXPECT_TRUE(moved.Load(&reader, "good.wav"));
    // Release unloads the clip and removes its buffer from the device's mixer.
    moved.Release();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_EQ(device.Mixer().BufferCount(), 0u);
}

}  // namespace
}  // namespace vosk
