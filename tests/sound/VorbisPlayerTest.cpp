/*
 * Checks CVorbisPlayer by comparing what it feeds the device's mixer against a reference decode of
 * the same Ogg Vorbis bytes, for plain playback, looping, fades, pausing, stopping, the voice
 * level record and construction failures. Each test encodes a synthetic sine tone, wraps the bytes
 * in a MemoryReader, and builds a player on the fixture's output-less device and manual tick
 * clock. Playback is pulled out with test::PumpInStep. Fades only move when a test adds to
 * clock.gameTicks, and because the feeder runs on its own, every effect it causes is awaited with
 * test::Eventually instead of being read at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "core/TickClock.h"
#include "sound/CSoundDevice.h"
#include "sound/CVorbisPlayer.h"
#include "sound/VolumeAttenuationTable.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::MemoryReader;
using test::Pcm;

// Sample rate of every test stream, so a frame count of kRate is one second of sound.
constexpr u32 kRate = 44100;

// An encoded stream paired with its own decode; Vorbis is lossy, so the decode, not the tone it
// came from, is what the player's output must match exactly.
struct Sound {
    std::vector<u8> ogg;
    Pcm decoded;
};

// The player must reproduce s.decoded sample for sample, which works because both go through the
// same decoder.
Sound MakeSound(const Pcm& pcm, u32 channels, u32 rate = kRate) {
    Sound s;
    s.ogg = test::EncodeVorbis(pcm, channels, rate, 0.4f);
    s.decoded = test::DecodeVorbis(s.ogg);
    return s;
}

// The left channel of mixer output, as frames of the (mono) stream.
Pcm Left(const Pcm& out) {
    // Mixer output is interleaved stereo, so 8 output samples give 4 frames taken from indices 0,
    // 2, 4 and 6.
    Pcm left(out.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
    return left;
}

// from is clamped to the size, so a start at or past the end checks an empty range and returns
// true.
bool AllZero(const Pcm& pcm, size_t from = 0) {
    return std::all_of(pcm.begin() + static_cast<long>(std::min(from, pcm.size())), pcm.end(),
                       [](i16 v) { return v == 0; });
}

class VorbisPlayerTest : public ::testing::Test {
  protected:
    // The device runs with no real output, so mixed audio is only ever read back by the test
    // helpers.
    void SetUp() override {
        ASSERT_TRUE(device.InitWithoutOutput());
        clock.gameTicks = 1000;
    }
    // Both pointers refer to fixture members, which outlive every player a test body constructs.
    CVorbisPlayer::Environment Env() { return {&device, &clock}; }

    CSoundDevice device;
    // With manual drive, ticks change only when a test writes gameTicks, so each fade step comes
    // exactly where the test puts it.
    TickClock clock{TickClock::Drive::Manual};
};

// Asks for 22050 Hz mono, but the player reports and plays the stream's own 44100 Hz stereo; loop
// is false, so the player finishes after one pass.
TEST_F(VorbisPlayerTest, PlaysTheStreamAsDecodedThenFinishes) {
    const Sound sound = MakeSound(test::SineTone(kRate, 2, kRate, 440, 10000), 2);
    MemoryReader reader("a.ogg", sound.ogg);
    CVorbisPlayer player(&reader, nullptr, 22050, 1, false, 100, 0, nullptr, Env());
    ASSERT_EQ(player.GetError(), CVorbisPlayer::kNoError);
    EXPECT_EQ(player.GetRate(), 44100);  // the stream's own
    EXPECT_EQ(player.GetChannels(), 2);
    // Stereo output is compared as is, with no Left, because the stream already has two channels.
    const Pcm out = test::PumpInStep(device, player, 2 * kRate);
    ASSERT_EQ(sound.decoded.size(), 2u * kRate);
    EXPECT_TRUE(std::equal(sound.decoded.begin(), sound.decoded.end(), out.begin()));
    EXPECT_TRUE(AllZero(out, sound.decoded.size()));
    ASSERT_TRUE(test::Eventually([&] { return player.IsFinished(); }));
    EXPECT_FALSE(player.IsActive());
    // Bytes written count 16-bit samples: 2 * 44100 decoded samples give 176400 bytes.
    EXPECT_EQ(player.GetBytesWritten(), static_cast<i64>(sound.decoded.size() * 2));
}

TEST_F(VorbisPlayerTest, ASoundShorterThanTheRingStillPlays) {
    const Sound sound = MakeSound(test::SineTone(3000, 1, kRate, 300, 9000), 1);
    MemoryReader reader("short.ogg", sound.ogg);
    CVorbisPlayer player(&reader, nullptr, kRate, 1, false, 100, 0, nullptr, Env());
    const Pcm out = Left(test::PumpInStep(device, player, kRate));
    EXPECT_TRUE(std::equal(sound.decoded.begin(), sound.decoded.end(), out.begin()));
    EXPECT_TRUE(AllZero(out, sound.decoded.size()));
    ASSERT_TRUE(test::Eventually([&] { return player.IsFinished(); }));
}

// The main reader plays once, then the loop reader repeats from its first frame; expected is the
// intro followed by whole copies of the body until it covers the output.
TEST_F(VorbisPlayerTest, AMainFilePlaysOnceThenTheLoopFileLoopsWhole) {
    const Sound intro = MakeSound(test::SineTone(20000, 1, kRate, 200, 5000), 1);
    const Sound body = MakeSound(test::SineTone(15000, 1, kRate, 500, 7000), 1);
    MemoryReader main("intro.ogg", intro.ogg);
    MemoryReader loop("body.ogg", body.ogg);
    CVorbisPlayer player(&main, &loop, kRate, 1, true, 100, 0, nullptr, Env());
    const Pcm out = Left(test::PumpInStep(device, player, 80000));
    Pcm expected = intro.decoded;
    while (expected.size() < out.size()) {
        expected.insert(expected.end(), body.decoded.begin(), body.decoded.end());
    }
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin()));
    EXPECT_FALSE(player.IsFinished());
    // A looping player never finishes by itself, and Stop makes it finished right away.
    player.Stop();
    EXPECT_TRUE(player.IsFinished());
}

TEST_F(VorbisPlayerTest, LoopPointsRepeatTheStretchBetweenThem) {
    const Sound sound = MakeSound(test::SineTone(2 * kRate, 1, kRate, 250, 8000), 1);
    MemoryReader reader("loop.ogg", sound.ogg);
    // As the expected output shows, the first field is the loop end (30000) and the second the
    // loop start (10000): frames 0 to 30000 play once, then the 20000 frames from 10000 to 30000
    // repeat.
    const SoundLoopInfo record{30000, 10000, 0};
    CVorbisPlayer player(&reader, nullptr, kRate, 1, true, 100, 0, &record, Env());
    const Pcm out = Left(test::PumpInStep(device, player, 100000));
    Pcm expected(sound.decoded.begin(), sound.decoded.begin() + 30000);
    while (expected.size() < out.size()) {
        expected.insert(expected.end(), sound.decoded.begin() + 10000,
                        sound.decoded.begin() + 30000);
    }
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin()));
    // While it loops, the reported position stays inside the looped stretch.
    const i64 position = player.GetPcmPosition();
    EXPECT_GE(position, 10000);
    EXPECT_LE(position, 30000);
}

TEST_F(VorbisPlayerTest, ALoopThatReplaysNothingEndsTheSound) {
    const Sound sound = MakeSound(test::SineTone(20000, 1, kRate, 250, 8000), 1);
    MemoryReader reader("dead.ogg", sound.ogg);
    // Start and end are the same, so the looped stretch is empty and playback runs through to the
    // end of the stream.
    const SoundLoopInfo record{12000, 12000, 0};
    CVorbisPlayer player(&reader, nullptr, kRate, 1, true, 100, 0, &record, Env());
    const Pcm out = Left(test::PumpInStep(device, player, 100000));
    // Up to the loop end, once more from the loop start (its end), then on to the end.
    EXPECT_TRUE(std::equal(sound.decoded.begin(), sound.decoded.end(), out.begin()));
    EXPECT_TRUE(AllZero(out, sound.decoded.size()));
    EXPECT_TRUE(test::Eventually([&] { return player.IsFinished(); }));
}

// step is percent of volume removed per step; interval is game ticks between steps.
struct FadeOutCase {
    i32 step;
    i32 interval;
};

class VorbisPlayerFadeOut : public VorbisPlayerTest,
                            public ::testing::WithParamInterface<FadeOutCase> {};

TEST_P(VorbisPlayerFadeOut, ReachesSilenceInTheStatedTimeThenStops) {
    const FadeOutCase c = GetParam();
    const Sound sound = MakeSound(test::SineTone(kRate, 2, kRate, 440, 10000), 2);
    MemoryReader reader("fade.ogg", sound.ogg);
    CVorbisPlayer player(&reader, nullptr, kRate, 2, true, 100, 0, nullptr, Env());
    ASSERT_TRUE(player.FadeOut(c.step, c.interval));
    // A single step of 100 is silence at once: the feeder may have stopped the player already.
    if (c.step < 100) {
        EXPECT_EQ(player.GetState(), CVorbisPlayer::kFadingOut);
    }
    SoundFade& fade = player.GetBuffer()->Fade();
    // The first step comes at once, then one every interval.
    const i32 steps = 100 / c.step;
    for (i32 k = 1; k <= steps; ++k) {
        // The feeder moves the fade before it sets the buffer's volume: wait for both.
        const i32 percent = 100 - k * c.step;
        ASSERT_TRUE(test::Eventually([&] {
            return fade.Current() == percent &&
                   player.GetBuffer()->GetAttenuation() == PercentToAttenuation(percent);
        })) << k;
        EXPECT_EQ(fade.Current(), percent) << k;
        if (k < steps) {
            EXPECT_FALSE(player.IsFinished()) << k;
            // The clock moves only after a step is confirmed, so the feeder cannot run two steps
            // between checks.
            clock.gameTicks += static_cast<u32>(c.interval);
        }
    }
    // Silent after (steps - 1) intervals: the player stops itself.
    ASSERT_TRUE(test::Eventually([&] { return player.IsFinished(); }));
    EXPECT_EQ(player.GetState(), CVorbisPlayer::kIdle);
    // Once stopped, the player adds nothing more to the mix.
    EXPECT_TRUE(AllZero(test::Pull(device, 4096)));
}

// Step 100 with one step covers the fade that silences at once; 20 over 7 ticks covers an interval
// wider than one tick.
INSTANTIATE_TEST_SUITE_P(Cases, VorbisPlayerFadeOut,
                         ::testing::Values(FadeOutCase{10, 2}, FadeOutCase{25, 2},
                                           FadeOutCase{20, 7}, FadeOutCase{100, 1}));

TEST_F(VorbisPlayerTest, FadeCallsFollowTheState) {
    const Sound sound = MakeSound(test::SineTone(kRate, 2, kRate, 440, 10000), 2);
    MemoryReader reader("f.ogg", sound.ogg);
    // A fade in right after creation works: the feeder is running by then.
    CVorbisPlayer player(&reader, nullptr, kRate, 2, true, 0, 0, nullptr, Env());
    ASSERT_TRUE(player.FadeIn(-1, 50));
    EXPECT_EQ(player.GetState(), CVorbisPlayer::kFadingIn);
    // A second FadeIn while fading in still returns true, and the fade's target stays at 100.
    EXPECT_TRUE(player.FadeIn(30, 1));  // already fading in: kept
    EXPECT_EQ(player.GetBuffer()->Fade().Target(), 100);
    ASSERT_TRUE(test::Eventually([&] { return player.GetBuffer()->GetVolumePercent() == 50; }));
    // After two more ticks the fade reaches 100 and the state returns to kPlaying.
    clock.gameTicks += 2;
    ASSERT_TRUE(test::Eventually([&] { return player.GetState() == CVorbisPlayer::kPlaying; }));
    EXPECT_EQ(player.GetBuffer()->GetVolumePercent(), 100);

    // Step 1 means the first step takes the volume to 99; the following FadeOut(50, 1) changes
    // neither step nor interval.
    ASSERT_TRUE(player.FadeOut(1, 100));
    ASSERT_TRUE(player.FadeOut(50, 1));  // already fading out: the first fade's step stays
    ASSERT_TRUE(test::Eventually([&] { return player.GetBuffer()->GetVolumePercent() == 99; }));
    // FinishFade sets the volume to 0 at once, but the player only stops when the feeder takes its
    // next step, so the clock is moved by the first fade's interval of 100.
    player.FinishFade();
    EXPECT_EQ(player.GetBuffer()->GetVolumePercent(), 0);
    clock.gameTicks += 100;  // the feeder notices at its next fade step
    ASSERT_TRUE(test::Eventually([&] { return player.IsFinished(); }));
    // A finished player refuses both fades.
    EXPECT_FALSE(player.FadeIn(100, 1));
    EXPECT_FALSE(player.FadeOut(1, 1));
}

TEST_F(VorbisPlayerTest, MenuFadesLeaveSoundFadesAlone) {
    const Sound sound = MakeSound(test::SineTone(kRate, 2, kRate, 440, 10000), 2);
    MemoryReader reader("m.ogg", sound.ogg);
    CVorbisPlayer player(&reader, nullptr, kRate, 2, true, 100, 0, nullptr, Env());
    ASSERT_TRUE(player.FadeOut(10, 5));
    const SoundFade& fade = player.GetBuffer()->Fade();
    ASSERT_TRUE(test::Eventually([&] { return fade.Current() == 90; }));
    // A menu fade restarts the effect counter and runs it on; the feeder steps meanwhile.
    std::atomic<u32> menuFadeTicks{0};
    // Registers menuFadeTicks with the clock as a separate counter; 20 rounds of 5 add 100 menu
    // ticks, far more than the fade's 5-tick interval, yet the sound fade stays at 90 because only
    // gameTicks drives it.
    TickCounterSet menuCounters(clock, {&menuFadeTicks}, {});
    clock.StoreLocked(menuFadeTicks, 0);
    for (int i = 0; i < 20; ++i) {
        menuFadeTicks += 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(fade.Current(), 90);
    clock.gameTicks += 5;
    ASSERT_TRUE(test::Eventually([&] { return fade.Current() == 80; }));
}

TEST_F(VorbisPlayerTest, FadeVolumeToRampsWithoutStopping) {
    const Sound sound = MakeSound(test::SineTone(kRate, 2, kRate, 440, 10000), 2);
    MemoryReader reader("r.ogg", sound.ogg);
    CVorbisPlayer player(&reader, nullptr, kRate, 2, true, 40, 0, nullptr, Env());
    // Ramps from 40 up one percent per tick to 41, 42 and 43, and the player keeps playing rather
    // than stopping at the target.
    player.FadeVolumeTo(43, 1);
    for (i32 v = 41; v <= 43; ++v) {
        ASSERT_TRUE(test::Eventually([&] { return player.GetBuffer()->GetVolumePercent() == v; }));
        clock.gameTicks += 1;
    }
    EXPECT_EQ(player.GetState(), CVorbisPlayer::kPlaying);
    EXPECT_FALSE(player.IsFinished());
}

TEST_F(VorbisPlayerTest, StopIsCooperativeAndAlwaysFinishes) {
    const Sound sound = MakeSound(test::SineTone(kRate, 1, kRate, 440, 10000), 1);
    VoiceLevelRecord record;
    // Runs once with the feeder blocked on a full buffer and once with it paused; Stop must finish
    // the player in both cases.
    for (const bool paused : {false, true}) {
        MemoryReader reader("s.ogg", sound.ogg);
        CVorbisPlayer player(&reader, nullptr, kRate, 1, true, 80, 0, nullptr, Env());
        player.SetLevelRecord(&record);
        test::PumpInStep(device, player, 5000);
        player.SetPaused(paused);
        const i32 counter = record.counter.load();
        player.Stop();  // the feeder is waiting on a full buffer, or paused
        EXPECT_TRUE(player.IsFinished());
        EXPECT_FALSE(player.IsActive());
        // Stopping publishes exactly one more record update, and it clears fresh and the level to
        // 0.
        EXPECT_EQ(record.counter.load(), counter + 1);
        EXPECT_EQ(record.fresh.load(), 0);
        EXPECT_EQ(record.level.load(), 0u);
        EXPECT_FALSE(player.GetBuffer()->IsPlaying());
        // A second Stop on a finished player returns without waiting.
        player.Stop();  // on a finished player: at once
    }
}

TEST_F(VorbisPlayerTest, APausedPlayerResumesAtTheVolumeItHad) {
    const Sound sound = MakeSound(test::SineTone(kRate, 2, kRate, 440, 10000), 2);
    MemoryReader reader("p.ogg", sound.ogg);
    CVorbisPlayer player(&reader, nullptr, kRate, 2, true, 35, 0, nullptr, Env());
    test::PumpInStep(device, player, 4096);
    player.SetPaused(true);
    // A paused player contributes only silence to the mix.
    EXPECT_TRUE(AllZero(test::Pull(device, 2048)));
    player.SetPaused(false);
    // Resuming restores the attenuation and percent the player had before the pause, here 35.
    EXPECT_EQ(player.GetBuffer()->GetAttenuation(), PercentToAttenuation(35));
    EXPECT_EQ(player.GetBuffer()->GetVolumePercent(), 35);
}

TEST_F(VorbisPlayerTest, TheLevelRecordFollowsATestTone) {
    // Half a second quiet, half a second loud.
    Pcm pcm = test::SineTone(kRate / 2, 1, kRate, 441, 3000);
    const Pcm loud = test::SineTone(kRate / 2, 1, kRate, 441, 20000);
    pcm.insert(pcm.end(), loud.begin(), loud.end());
    const Sound sound = MakeSound(pcm, 1);
    MemoryReader reader("voice.ogg", sound.ogg);
    VoiceLevelRecord record;
    CVorbisPlayer player(&reader, nullptr, kRate, 1, false, 100, 0, nullptr, Env());
    player.SetLevelRecord(&record);
    std::vector<u32> levels;
    i32 counter = record.counter.load();
    for (int i = 0; i < 60; ++i) {
        test::PumpInStep(device, player, 1024);
        // A level is taken only when the counter has moved and the update is marked fresh, so
        // repeated or stale values are not counted.
        if (record.counter.load() != counter && record.fresh.load()) {
            levels.push_back(record.level.load());
            counter = record.counter.load();
        }
    }
    // Before anything was heard the record saw silence; then segments of 4096 mono frames: the
    // first five quiet, the sixth mixed, then loud.
    levels.erase(levels.begin(),
                 std::find_if(levels.begin(), levels.end(), [](u32 v) { return v; }));
    ASSERT_GE(levels.size(), 10u);
    // The mean absolute value of a sine of amplitude A is 2A/π: 3000 gives about 1910 and 20000
    // about 12732, each checked within 10%.
    const double quiet = 2 * 3000 / std::numbers::pi;
    const double strong = 2 * 20000 / std::numbers::pi;
    // The quiet half is 22050 frames, and 22050 / 4096 is about 5.4, so segments 0 to 4 are all
    // quiet, segment 5 spans the change and is skipped, and segments from 6 on are loud.
    for (size_t i = 0; i < levels.size() && i < 10; ++i) {
        if (i < 5) {
            EXPECT_NEAR(levels[i], quiet, quiet * 0.1) << i;
        } else if (i >= 6) {
            EXPECT_NEAR(levels[i], strong, strong * 0.1) << i;
        }
    }
    ASSERT_TRUE(test::Eventually([&] { return player.IsFinished(); }));
    // After the stream ends, the record is reset to level 0 and not fresh.
    EXPECT_EQ(record.level.load(), 0u);
    EXPECT_EQ(record.fresh.load(), 0);
}

TEST_F(VorbisPlayerTest, FailuresFinishAtOnceWithTheirError) {
    const Sound stereo = MakeSound(test::SineTone(1000, 2, kRate, 440, 1000), 2);
    const Sound surround = MakeSound(test::SineTone(1000, 3, kRate, 440, 1000), 3);
    MemoryReader good("good.ogg", stereo.ogg);
    MemoryReader garbage("bad.ogg", std::vector<u8>(4000, 7));
    MemoryReader three("three.ogg", surround.ogg);
    // Never initialised, so it serves as a device with no output.
    CSoundDevice silent;
    const struct {
        FileReader* reader;
        CSoundDevice* device;
        i32 error;
    } cases[] = {
        {&good, &silent, CVorbisPlayer::kErrorNoDevice},
        {nullptr, &device, CVorbisPlayer::kErrorNoDecoder},
        {&garbage, &device, CVorbisPlayer::kErrorNoDecoder},
        {&three, &device, CVorbisPlayer::kErrorNoBuffer},
    };
    for (const auto& c : cases) {
        CVorbisPlayer player(c.reader, nullptr, kRate, 2, true, 100, 0, nullptr,
                             {c.device, &clock});
        EXPECT_EQ(player.GetError(), c.error);
        EXPECT_TRUE(player.IsFinished());
        EXPECT_FALSE(player.IsActive());
        EXPECT_FALSE(player.FadeIn(100, 1));
        player.Stop();
    }
    // None of the failed players leaves a buffer in the mixer.
    EXPECT_EQ(device.Mixer().BufferCount(), 0u);
}

}  // namespace
}  // namespace vosk
