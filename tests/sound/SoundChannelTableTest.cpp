/*
 * Exercises SoundChannelTable against small test archives built once per suite, a device that
 * mixes without output, and a manually driven clock. Each sound is Vorbis-encoded and then decoded
 * again, so expected PCM is what the decoder yields rather than the source tone. The tests cover
 * how free channels are chosen and how a "main:loop" name and the main file's side loop file are
 * read. They also cover playback through a channel's CVorbisPlayer, and the reporting of finished
 * channels to the listener on UpdateSoundChannels. Finally they check how volume, pause, fade-in
 * and fade-out reach each channel's buffer.
 */
#include <gtest/gtest.h>

#include "core/ArchiveSet.h"
#include "core/TickClock.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "sound/VolumeAttenuationTable.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::Pcm;

constexpr u32 kRate = 44100;

// Builds a side loop file of twelve bytes: loopEnd, loopStart and lapped, each as a 32-bit
// little-endian value. The cast to u32 keeps the shift well defined for negative values.
std::vector<u8> Saf(i32 loopEnd, i32 loopStart, i32 lapped) {
    std::vector<u8> out;
    for (const i32 v : {loopEnd, loopStart, lapped}) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(static_cast<u32>(v) >> (8 * i)));
    }
    return out;
}

// Each tone is encoded once and its decoded form kept. blip is 2000 mono frames, chorus 7000 mono
// frames, and song half a second of stereo.
struct Fixture {
    Fixture() {
        const Pcm tone = test::SineTone(kRate / 2, 2, kRate, 440, 8000);
        song = test::EncodeVorbis(tone, 2, kRate, 0.3f);
        songPcm = test::DecodeVorbis(song);
        blip = test::EncodeVorbis(test::SineTone(2000, 1, kRate, 880, 8000), 1, kRate, 0.3f);
        blipPcm = test::DecodeVorbis(blip);
        chorus = test::EncodeVorbis(test::SineTone(7000, 1, kRate, 660, 6000), 1, kRate, 0.3f);
        chorusPcm = test::DecodeVorbis(chorus);
    }
    std::vector<u8> song;
    Pcm songPcm;
    std::vector<u8> blip;
    Pcm blipPcm;
    std::vector<u8> chorus;
    Pcm chorusPcm;
};

// This is a function-local static, so the encoding runs once for every test in this file.
const Fixture& Sounds() {
    static const Fixture fixture;
    return fixture;
}

class SoundChannelTableTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const Fixture& f = Sounds();
        // Each ".saf" pairs with the ".ogg" of the same stem. short.saf holds only two bytes, and
        // broken.ogg is 3000 bytes that are not a Vorbis stream.
        archives = std::make_unique<test::TestArchives>(test::TestArchives::Contents{
            {kArchiveBgm,
             {{"song.ogg", f.song},
              {"song.saf", Saf(20000, 5000, 1)},
              {"intro.ogg", f.blip},
              {"chorus.ogg", f.chorus},
              {"a.b.ogg", f.blip},
              {"a.b.saf", Saf(300, 10, 0)},
              {"short.ogg", f.blip},
              {"short.saf", {0, 0}},
              {"broken.ogg", std::vector<u8>(3000, 9)}}},
            {kArchiveVoice, {{"v001.ogg", f.blip}}},
            {kArchiveSe, {{"se1.ogg", f.blip}}},
        });
    }
    static void TearDownTestSuite() { archives.reset(); }

    void SetUp() override {
        ASSERT_TRUE(archives->IsOpen());
        ASSERT_TRUE(device.InitWithoutOutput());
        // The clock is manual, so ticks move only when a test changes gameTicks.
        clock.gameTicks = 1000;
        table.SetSources(SoundSourcesFromArchives(archives->Set()));
        // The listener records each index the table reports as finished, in report order.
        table.SetFinishListener([this](int index) { finished.push_back(index); });
    }

    static std::unique_ptr<test::TestArchives> archives;
    CSoundDevice device;
    TickClock clock{TickClock::Drive::Manual};
    SoundChannelTable table{{&device, &clock}};
    std::vector<int> finished;
};

std::unique_ptr<test::TestArchives> SoundChannelTableTest::archives;

TEST_F(SoundChannelTableTest, ChannelsAreHandedOutAfterTheLastOneAndRunOut) {
    std::vector<int> taken;
    for (int i = 0; i < 10; ++i) {
        // The search starts after the last channel handed out, so channels come out 1 to 9 and
        // then wrap to 0.
        taken.push_back(table.PlaySoundChannel(kArchiveBgm, "song.ogg", kRate, 2, true, 50, 0));
    }
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(table.PlaySoundChannel(kArchiveBgm, "song.ogg", kRate, 2, true, 50, 0), -1);
    // Freeing 7 and 3: the search starts after the last handed out (0), so 3 comes first.
    table.StopSoundChannel(7, true);
    table.StopSoundChannel(3, true);
    // A stop with true is not reported to the listener, unlike the stop with false in a later
    // test.
    table.UpdateSoundChannels();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(table.FindFreeSoundChannel(), 3);
    // The search now continues after 3, so the next play gets 7.
    EXPECT_EQ(table.PlaySoundChannel(kArchiveBgm, "song.ogg", kRate, 2, true, 50, 0), 7);
    table.StopAllSoundChannels(true);
    for (int i = 0; i < SoundChannelTable::kChannelCount; ++i) EXPECT_FALSE(table.Player(i)) << i;
    // Stopping all channels also removes every buffer from the device's mixer.
    EXPECT_EQ(device.Mixer().BufferCount(), 0u);
}

TEST_F(SoundChannelTableTest, NoDeviceMeansNoChannel) {
    // This device was never initialised, so the table has nothing to play on.
    CSoundDevice silent;
    SoundChannelTable quiet({&silent, &clock});
    quiet.SetSources(SoundSourcesFromArchives(archives->Set()));
    EXPECT_EQ(quiet.FindFreeSoundChannel(), -1);
    EXPECT_EQ(quiet.PlaySoundChannel(kArchiveBgm, "song.ogg", kRate, 2, true, 50, 0), -1);
    // Stop, volume, playing and position calls on indices with no channel do nothing or return
    // their defaults.
    quiet.StopSoundChannel(-1, true);
    quiet.SetChannelVolume(12, 50);
    EXPECT_FALSE(quiet.IsChannelPlaying(0));
    EXPECT_EQ(quiet.GetChannelPosition(10), -1);
}

TEST_F(SoundChannelTableTest, ReadsTheSideFileOfTheMainFile) {
    const struct {
        const char* name;
        SoundLoopInfo expected;
        bool opens;
    } cases[] = {
        {"song.ogg", {20000, 5000, 1}, true},
        {"song.ogg:intro.ogg", {20000, 5000, 1}, true},
        {"a.b.ogg", {300, 10, 0}, true},  // named up to the last dot
        {"intro.ogg", {-1, 0, 0}, true},  // none
        {"short.ogg", {-1, 0, 0}, true},  // too short to hold a loop end
        {"missing.ogg", {-1, 0, 0}, false},
        {"song.ogg:intro.ogg:song.ogg", {-1, 0, 0}, false},  // main "song.ogg:intro.ogg"
        {"", {-1, 0, 0}, false},
    };
    // The main file is the part before the last colon. Its side file is the main name up to its
    // last dot plus ".saf", so the loop file after the colon adds nothing to the record.
    for (const auto& c : cases) {
        // Prefilled with 7s, so the defaults {-1, 0, 0} can be seen to be written when no usable
        // side file exists.
        SoundLoopInfo record{7, 7, 7};
        const int index = table.OpenSoundChannel(kArchiveBgm, c.name, &record);
        EXPECT_EQ(index >= 0, c.opens) << c.name;
        if (!c.opens) continue;
        EXPECT_EQ(record.loopEnd, c.expected.loopEnd) << c.name;
        EXPECT_EQ(record.loopStart, c.expected.loopStart) << c.name;
        EXPECT_EQ(record.lapped, c.expected.lapped) << c.name;
    }
    // kArchiveScr holds no files in this suite, and 42 names no archive.
    EXPECT_EQ(table.OpenSoundChannel(kArchiveScr, "song.ogg", nullptr), -1);  // other archive
    EXPECT_EQ(table.OpenSoundChannel(42, "song.ogg", nullptr), -1);
}

TEST_F(SoundChannelTableTest, PlaysFromTheArchiveWithItsLoopFile) {
    const Fixture& f = Sounds();
    const int index =
        table.PlaySoundChannel(kArchiveBgm, "intro.ogg:chorus.ogg", kRate, 2, true, 100, 0);
    ASSERT_GE(index, 0);
    CVorbisPlayer* player = table.Player(index);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetName(), "intro.ogg:chorus.ogg");
    EXPECT_TRUE(table.IsChannelPlaying(index));
    // The output is interleaved stereo and the sources are mono, so only the left sample out[2*i]
    // is compared.
    const Pcm out = test::PumpInStep(device, *player, 30000);
    Pcm expected = f.blipPcm;
    // The expected output is the decoded intro once, then the decoded chorus back to back until at
    // least 30000 frames.
    while (expected.size() < 30000) {
        expected.insert(expected.end(), f.chorusPcm.begin(), f.chorusPcm.end());
    }
    for (size_t i = 0; i < 30000; ++i) ASSERT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_GE(table.GetChannelPosition(index), 0);
    // A stop with false lets the next update report the channel and drop its player.
    table.StopSoundChannel(index, false);
    table.UpdateSoundChannels();
    EXPECT_EQ(finished, std::vector<int>{index});
    EXPECT_FALSE(table.Player(index));
}

// A channel plays an entry once its sound has started on the mixer, until it is stopped; the
// entry is known by the name it was played under.
TEST_F(SoundChannelTableTest, TellsWhetherAnEntryPlays) {
    EXPECT_FALSE(table.IsEntryPlaying("song.ogg"));
    const int index = table.PlaySoundChannel(kArchiveBgm, "song.ogg", kRate, 2, true, 100, 0);
    ASSERT_GE(index, 0);
    // IsEntryPlaying turns true only once the sound has started on the mixer, so it is polled.
    EXPECT_TRUE(test::Eventually([&] { return table.IsEntryPlaying("song.ogg"); }));
    EXPECT_FALSE(table.IsEntryPlaying("intro.ogg"));
    // Names must match in full.
    EXPECT_FALSE(table.IsEntryPlaying("song"));
    table.StopSoundChannel(index, true);
    EXPECT_FALSE(table.IsEntryPlaying("song.ogg"));
}

TEST_F(SoundChannelTableTest, ALoopFileInAnotherFormatEndsTheSound) {
    const Fixture& f = Sounds();
    const int index =
        table.PlaySoundChannel(kArchiveBgm, "intro.ogg:song.ogg", kRate, 2, true, 100, 0);
    ASSERT_GE(index, 0);
    CVorbisPlayer* player = table.Player(index);
    const Pcm out = test::PumpInStep(device, *player, 3 * 65536);
    for (size_t i = 0; i < f.blipPcm.size(); ++i) ASSERT_EQ(out[2 * i], f.blipPcm[i]) << i;
    // After the intro the output is silence only.
    EXPECT_TRUE(std::all_of(out.begin() + 2 * static_cast<long>(f.blipPcm.size()), out.end(),
                            [](i16 v) { return v == 0; }));
    ASSERT_TRUE(test::Eventually([&] { return player->IsFinished(); }));
    EXPECT_EQ(player->GetError(), CVorbisPlayer::kErrorNoDecoder);
}

TEST_F(SoundChannelTableTest, AMissingLoopFileLeavesTheMainFileAlone) {
    const int index =
        table.PlaySoundChannel(kArchiveBgm, "intro.ogg:gone.ogg", kRate, 2, true, 100, 0);
    ASSERT_GE(index, 0);
    // An absent loop file does not fail the start: the channel opens with no error.
    EXPECT_EQ(table.Player(index)->GetError(), CVorbisPlayer::kNoError);
}

TEST_F(SoundChannelTableTest, FinishedChannelsAreReportedUnlessToldNotTo) {
    // A stream that is not Vorbis fails at once and is reaped like one that ended.
    const int failed = table.PlaySoundChannel(kArchiveBgm, "broken.ogg", kRate, 2, false, 100, 0);
    ASSERT_GE(failed, 0);
    EXPECT_TRUE(table.Player(failed)->IsFinished());
    const int quiet = table.PlaySoundChannel(kArchiveBgm, "broken.ogg", kRate, 2, false, 100, 0);
    // This channel is reaped on update but not reported.
    table.ClearChannelNotify(quiet);
    table.UpdateSoundChannels();
    EXPECT_EQ(finished, std::vector<int>{failed});
    EXPECT_FALSE(table.Player(failed));
    EXPECT_FALSE(table.Player(quiet));

    // A voice that plays to its end.
    VoiceLevelRecord record;
    const int voice =
        table.PlaySoundChannel(kArchiveVoice, "v001.ogg", kRate, 1, false, 100, 0, &record);
    ASSERT_GE(voice, 0);
    CVorbisPlayer* player = table.Player(voice);
    EXPECT_EQ(player->GetLevelRecord(), &record);
    test::PumpInStep(device, *player, 3 * 65536);
    ASSERT_TRUE(test::Eventually([&] { return player->IsFinished(); }));
    table.UpdateSoundChannels();
    EXPECT_EQ(finished, (std::vector<int>{failed, voice}));
    // The player updated the record while the voice played.
    EXPECT_GT(record.counter.load(), 0);
}

TEST_F(SoundChannelTableTest, VolumeGoesToTheBufferOrToTheRunningFadeIn) {
    const int playing = table.PlaySoundChannel(kArchiveSe, "se1.ogg", 22050, 2, true, 100, -50);
    ASSERT_GE(playing, 0);
    table.SetChannelVolume(playing, 30);
    // On a channel with no fade, the volume goes straight to the buffer's attenuation.
    EXPECT_EQ(table.Player(playing)->GetBuffer()->GetAttenuation(), PercentToAttenuation(30));
    EXPECT_EQ(table.Player(playing)->GetBuffer()->Output()->GetPan(), -602);

    const int fading = table.PlaySoundChannelFadeIn(kArchiveBgm, "song.ogg", kRate, true, 80, 0, 1);
    ASSERT_GE(fading, 0);
    CVorbisPlayer* player = table.Player(fading);
    EXPECT_EQ(player->GetState(), CVorbisPlayer::kFadingIn);
    EXPECT_EQ(player->GetBuffer()->Fade().Target(), 80);
    // With a fade-in running, a new volume only moves the fade's target, while the buffer's own
    // volume stays near the start of the fade.
    table.SetChannelVolume(fading, 60);
    EXPECT_EQ(player->GetBuffer()->Fade().Target(), 60);
    EXPECT_LE(player->GetBuffer()->GetVolumePercent(), 1);

    table.SetChannelPaused(playing, true);
    EXPECT_TRUE(table.Player(playing)->GetBuffer()->IsPaused());
    table.SetChannelPaused(playing, false);
    // Resuming restores the attenuation set before the pause.
    EXPECT_EQ(table.Player(playing)->GetBuffer()->GetAttenuation(), PercentToAttenuation(30));
}

TEST_F(SoundChannelTableTest, FadeOutAllStopsEveryChannelOnItsOwn) {
    const int a = table.PlaySoundChannel(kArchiveBgm, "song.ogg", kRate, 2, true, 100, 0);
    const int b = table.PlaySoundChannel(kArchiveSe2, "se1.ogg", kRate, 2, true, 100, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    table.FadeOutAllChannels();
    // Each channel runs its own fade.
    EXPECT_EQ(table.Player(a)->GetState(), CVorbisPlayer::kFadingOut);
    const auto done = [&](int i) { return table.Player(i)->IsFinished(); };
    const auto level = [&](int i) { return table.Player(i)->GetBuffer()->Fade().Current(); };
    // One percent every two ticks: silent, and so stopped, within 200 ticks.
    for (int tick = 0; tick <= 200 && !(done(a) && done(b)); tick += 2) {
        const i32 beforeA = level(a);
        const i32 beforeB = level(b);
        // Every two-tick step must lower the fade level of each unfinished channel. The fade
        // advances on its own, so the drop is polled.
        clock.gameTicks += 2;
        ASSERT_TRUE(test::Eventually([&] {
            return (done(a) || level(a) < beforeA) && (done(b) || level(b) < beforeB);
        })) << tick;
    }
    ASSERT_TRUE(test::Eventually([&] { return done(a) && done(b); }));
    // Both channels end by themselves, and one update reports a and then b.
    table.UpdateSoundChannels();
    EXPECT_EQ(finished, (std::vector<int>{a, b}));
}

}  // namespace
}  // namespace vosk
