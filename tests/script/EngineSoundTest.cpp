/*
 * Tests that drive EngineSound's music, effect and voice calls into a SoundChannelTable on a
 * device with no output, then read levels, pans and states back from the table's players. The
 * Vorbis tones are built into archives once for the whole suite. Each test gets a fresh device,
 * clock, settings folder, parameters and context. The context records what the script asked for,
 * which is what resuming and restoring the music rely on. The log collects one line per rejected
 * request.
 */
#include "script/engine/EngineSound.h"

#include <gtest/gtest.h>

#include "core/ArchiveSet.h"
#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "storystate/ScriptEngineContext.h"
#include "shell/Parameters.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "sound/VolumeAttenuationTable.h"
#include "storystate/ScriptEngineContext.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

constexpr u32 kRate = test::kToneRate;
using test::VorbisTone;

class EngineSoundTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Every voice name maps to the same short tone, so the voice cases differ only by file
        // name. The same effect file sits in both effect archives.
        const std::vector<u8> song = VorbisTone(kRate * 2, 2);
        const std::vector<u8> blip = VorbisTone(kRate / 4, 1);
        archives = std::make_unique<test::TestArchives>(test::TestArchives::Contents{
            {kArchiveBgm, {{"bgm01.ogg", song}, {"bgm02.ogg", song}}},
            {kArchiveVoice,
             {{"tav-001.ogg", blip},
              {"kes-001.ogg", blip},
              {"ab-001.ogg", blip},
              {"ta.ogg", blip},
              {"x", blip}}},
            {kArchiveSe, {{"se01.ogg", blip}}},
            {kArchiveSe2, {{"se01.ogg", blip}}},
        });
    }
    // The archives are static, so they are released only once the whole suite is done.
    static void TearDownTestSuite() { archives.reset(); }

    // ASSERT in SetUp ends the test before anything plays. The sources and the context must be set
    // before any Play call, because PlayBGM writes the file name and volume into the context.
    void SetUp() override {
        ASSERT_TRUE(archives->IsOpen());
        ASSERT_TRUE(device.InitWithoutOutput());
        table.SetSources(SoundSourcesFromArchives(archives->Set()));
        sound.SetContext(&context);
        sound.SetLog([this](const std::string& line) { log.push_back(line); });
    }

    CVorbisPlayer* Player(int index) { return table.Player(index); }
    // A missing player or a decoder error is reported as a failure, but the helper returns null
    // instead of crashing. Volume and Pan then return -1, so their comparisons fail too.
    CSoundBuffer* Buffer(int index) {
        CVorbisPlayer* player = Player(index);
        EXPECT_NE(player, nullptr);
        if (!player) return nullptr;
        EXPECT_EQ(player->GetError(), CVorbisPlayer::kNoError);
        return player->GetBuffer();
    }
    i32 Volume(int index) {
        CSoundBuffer* buffer = Buffer(index);
        return buffer ? buffer->GetVolumePercent() : -1;
    }
    i32 Pan(int index) {
        CSoundBuffer* buffer = Buffer(index);
        return buffer ? buffer->Output()->GetPan() : -1;
    }

    // This is shared by every test in the suite and filled in SetUpTestSuite.
    static std::unique_ptr<test::TestArchives> archives;
    CSoundDevice device;
    TickClock clock{TickClock::Drive::Manual};
    EngineTicks ticks{clock};
    // Members are built in declaration order and destroyed in reverse. The table, parameters and
    // sound must follow the device, clock, settings folder and ticks that they take pointers to.
    SoundChannelTable table{{&device, &clock}};
    test::TempDir settings;
    Parameters parameters{settings.path() + "/", DesktopMetrics{}, nullptr};
    ScriptEngineContext context;
    EngineSound sound{&table, &parameters, &ticks};
    std::vector<std::string> log;
};

std::unique_ptr<test::TestArchives> EngineSoundTest::archives;

// Worked example for the first case: suffix 50 with setting 80 gives 40, then 40 * 80 * 100 /
// 10000 = 32. The last case gives 200 and is capped at 100, and its pan of 300 is capped at 100.
TEST_F(EngineSoundTest, MusicPlaysAtTheSuffixTheSettingAndTheStatementVolume) {
    const struct {
        const char* name;
        i32 setting;
        i32 volume;
        i32 expected;
        i32 pan;
    } cases[] = {
        {"bgm01.ogg[50]", 80, 100, 32, 0},  // 50 * 80 / 100 * 80 * 100 / 10000
        {"bgm01.ogg", 100, 100, 100, 0},          {"bgm01.ogg", 80, 50, 32, 0},
        {"bgm01.ogg[100,-40]", 50, 100, 25, -40}, {"bgm01.ogg[200,300]", 100, 100, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no music and no remembered name, so no case is taken for the one
        // before it.
        sound.StopBGM();
        context.bgmFilename.clear();
        parameters.SetVolumeBGM(c.setting);
        sound.PlayBGM(c.name, 0, 0, c.volume, false);
        ASSERT_GE(sound.BgmChannel(), 0);
        EXPECT_EQ(Volume(sound.BgmChannel()), c.expected);
        // The script's pan is compared after conversion to the output's pan scale.
        EXPECT_EQ(Pan(sound.BgmChannel()), PanToDirectSound(c.pan));
        EXPECT_EQ(context.bgmFilename, c.name);
        EXPECT_EQ(context.bgmVolume, c.volume);
    }
}

TEST_F(EngineSoundTest, TheSameMusicChangesItsLevelWithoutARestart) {
    parameters.SetVolumeBGM(100);
    sound.PlayBGM("bgm01.ogg", 0, 0, 100, false);
    const int channel = sound.BgmChannel();
    ASSERT_GE(channel, 0);
    CVorbisPlayer* player = Player(channel);
    // A nonzero music clock makes its reset by a repeated request visible.
    ticks.bgmTicks = 77;
    sound.PlayBGM("bgm01.ogg", 0, 0, 100, false);  // nothing changes but the music clock
    EXPECT_EQ(Player(sound.BgmChannel()), player);
    EXPECT_EQ(ticks.bgmTicks.load(), 0u);
    // The same track with a new suffix and volume keeps its channel and player. The level is 100 *
    // 100 / 100 * 100 * 40 / 10000 = 40.
    sound.PlayBGM("bgm01.ogg[100,30]", 0, 0, 40, false);
    EXPECT_EQ(sound.BgmChannel(), channel);
    EXPECT_EQ(Player(channel), player);
    EXPECT_EQ(Volume(channel), 40);
    EXPECT_EQ(Pan(channel), PanToDirectSound(30));
    EXPECT_EQ(sound.LastBgmVolume(), 40);

    // Another track fades the old one out and fades itself in.
    sound.PlayBGM("bgm02.ogg", 2, 3, 100, false);
    // The new track takes another channel while the old player fades out on its own.
    EXPECT_NE(sound.BgmChannel(), channel);
    EXPECT_EQ(player->GetState(), CVorbisPlayer::kFadingOut);
    EXPECT_EQ(Player(sound.BgmChannel())->GetState(), CVorbisPlayer::kFadingIn);

    // An empty name stops the music and starts nothing.
    sound.PlayBGM("", 0, 0, 100, false);
    EXPECT_EQ(sound.BgmChannel(), -1);
}

// Effects apply their setting once: suffix 50 at setting 60 gives 30.
TEST_F(EngineSoundTest, EffectsLoopOnTheirOwnChannelAndOnlyLoopsAreRemembered) {
    parameters.SetVolumeSE(60);
    sound.PlaySE(EngineSound::kSe1, "se01.ogg[50,-100]", false, 0, 0);
    ASSERT_GE(sound.SeChannel(EngineSound::kSe1), 0);
    EXPECT_EQ(Volume(sound.SeChannel(EngineSound::kSe1)), 30);
    EXPECT_EQ(Pan(sound.SeChannel(EngineSound::kSe1)), PanToDirectSound(-100));
    // A one-shot effect leaves no name in the context for resuming.
    EXPECT_EQ(context.se1Filename, "");

    sound.PlaySE(EngineSound::kSe2, "se01.ogg", true, 0, 0);
    const int looping = sound.SeChannel(EngineSound::kSe2);
    ASSERT_GE(looping, 0);
    EXPECT_EQ(context.se2Filename, "se01.ogg");
    EXPECT_GE(sound.SeChannel(EngineSound::kSe1), 0);  // the first channel is left alone
    CVorbisPlayer* player = Player(looping);
    // Repeating a looping effect with a new suffix keeps its player and changes only its level and
    // pan.
    sound.PlaySE(EngineSound::kSe2, "se01.ogg[50,20]", true, 0, 0);
    EXPECT_EQ(Player(sound.SeChannel(EngineSound::kSe2)), player);
    EXPECT_EQ(Volume(looping), 30);

    // After a panel, the looping effect and the music come back; what plays is left alone.
    sound.StopSE(EngineSound::kSe2);
    // The name is set by hand so that ResumeSounds has music to bring back.
    context.bgmFilename = "bgm01.ogg";
    sound.ResumeSounds();
    // The looping effect comes back because its name was remembered when it started.
    EXPECT_GE(sound.SeChannel(EngineSound::kSe2), 0);
    EXPECT_GE(sound.BgmChannel(), 0);
}

// The configuration panel's accepted settings reach what plays: the music at its statement
// volume times the setting twice over (as when it starts), the effects and the voice at their
// settings, and a muted channel goes silent until it is unmuted.
TEST_F(EngineSoundTest, AcceptedSettingsReachEveryChannelThatPlays) {
    parameters.SetVolumeBGM(100);
    parameters.SetVolumeSE(100);
    parameters.SetVolumeVoice(100);
    // 50 * 100 / 100 * 100 * 100 / 10000 = 50.
    sound.PlayBGM("bgm01.ogg[50]", 0, 0, 100, false);
    sound.PlaySE(EngineSound::kSe1, "se01.ogg[50]", true, 0, 0);
    sound.PlaySE(EngineSound::kSe2, "se01.ogg", false, 0, 0);
    ASSERT_TRUE(sound.PlayVoice("kes-001.ogg[80]"));
    const int bgm = sound.BgmChannel();
    const int se1 = sound.SeChannel(EngineSound::kSe1);
    const int se2 = sound.SeChannel(EngineSound::kSe2);
    const int voice = sound.VoiceChannel();
    ASSERT_GE(bgm, 0);
    ASSERT_GE(se1, 0);
    ASSERT_GE(se2, 0);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(Volume(bgm), 50);

    parameters.SetVolumeBGM(80);
    parameters.SetVolumeSE(40);
    parameters.SetVolumeVoice(25);
    // Music needs SetBGMVolume to take a new setting; the effects and the voice take theirs from
    // ApplySettings.
    sound.SetBGMVolume(context.bgmVolume);  // the statement volume has not changed
    EXPECT_EQ(Volume(bgm), 32) << "50 * 80 / 100 * 80 * 100 / 10000";
    sound.ApplySettings();
    const struct {
        int channel;
        i32 volume;
    } levels[] = {{bgm, 32}, {se1, 20}, {se2, 40}, {voice, 20}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.channel);
        EXPECT_EQ(Volume(l.channel), l.volume);
        // Each level stays above the attenuation for silence.
        EXPECT_GT(Buffer(l.channel)->GetAttenuation(), PercentToAttenuation(0));
    }
    EXPECT_EQ(Player(bgm), Player(sound.BgmChannel())) << "the music is not restarted";

    // Muting every channel drops it to the silence attenuation, and unmuting raises it again, with
    // no restart.
    for (const bool muted : {true, false}) {
        parameters.SetMuteBGM(muted);
        parameters.SetMuteSE(muted);
        parameters.SetMuteVoice(muted);
        sound.ApplySettings();
        for (const auto& l : levels) {
            SCOPED_TRACE(l.channel);
            EXPECT_EQ(Buffer(l.channel)->GetAttenuation() == PercentToAttenuation(0), muted);
        }
    }
}

TEST_F(EngineSoundTest, VoicesFollowTheSpeakersSwitch) {
    // "tav-001.ogg" speaks for "tav", "ab-001.ogg" for "ab" (an unnamed speaker: "etc"), "x" for no
    // one.
    parameters.SetFlagByName("tav", false);
    const struct {
        const char* file;
        bool plays;
    } cases[] = {
        {"tav-001.ogg", false}, {"voice\\tav-001.ogg", false}, {"kes-001.ogg", true},
        {"ab-001.ogg", true},   {"ta.ogg", true},          {"x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(sound.PlayVoice(c.file), c.plays);
        EXPECT_EQ(sound.IsVoicePlaying(), c.plays);
    }
    // Switching "etc" off silences the unnamed speaker's file, while "x" still plays.
    parameters.SetFlagByName("etc", false);
    EXPECT_FALSE(sound.PlayVoice("ab-001.ogg"));
    EXPECT_TRUE(sound.PlayVoice("x"));
    // A folder with no file name after it is refused.
    EXPECT_FALSE(sound.PlayVoice("voice\\"));
}

TEST_F(EngineSoundTest, TheEndOfAVoiceIsReportedOnce) {
    int stops = 0;
    sound.SetVoiceStopListener([&] { ++stops; });
    // The table's finish reports are routed into the engine, so its voice stop listener can fire.
    table.SetFinishListener([this](int index) { sound.OnChannelFinished(index); });
    ASSERT_TRUE(sound.PlayVoice("x"));
    const int channel = sound.VoiceChannel();
    ASSERT_GE(channel, 0);
    // Stopping the player by hand stands in for the end of the voice. The table notices the end on
    // its next update.
    Player(channel)->Stop();
    table.UpdateSoundChannels();
    EXPECT_FALSE(sound.IsVoicePlaying());
    EXPECT_EQ(stops, 1);
}

TEST_F(EngineSoundTest, BadRequestsAreLoggedAndPlayNothing) {
    sound.PlayBGM("missing.ogg", 0, 0, 100, false);
    sound.PlaySE(EngineSound::kSe1, "missing.ogg", false, 0, 0);
    // PlayVoice still reports true for a missing file; only IsVoicePlaying shows that nothing
    // started.
    EXPECT_TRUE(sound.PlayVoice("zz-404.ogg"));
    EXPECT_EQ(sound.BgmChannel(), -1);
    EXPECT_EQ(sound.SeChannel(EngineSound::kSe1), -1);
    EXPECT_FALSE(sound.IsVoicePlaying());
    // Each of the three failures writes exactly one log line.
    EXPECT_EQ(log.size(), 3u);

    // A volume past 100 is the script's to write: kept, and played at full scale.
    log.clear();
    parameters.SetVolumeBGM(100);
    // The context keeps 250, while the output is capped at 100 * 100 / 100 * 100 * 250 / 10000 =
    // 250, which becomes 100.
    sound.PlayBGM("bgm01.ogg", 0, 0, 250, false);
    ASSERT_GE(sound.BgmChannel(), 0);
    EXPECT_EQ(context.bgmVolume, 250);
    EXPECT_EQ(Volume(sound.BgmChannel()), 100);
    EXPECT_TRUE(log.empty());
}

// Music faded out with nothing in its place stays the engine's until its end is reported; then
// the channel is forgotten, before the table can hand it to another sound.
TEST_F(EngineSoundTest, FadingMusicIsKeptUntilItsEndIsReported) {
    table.SetFinishListener([this](int index) { sound.OnChannelFinished(index); });
    const struct {
        const char* name;  // what replaces the music
        bool muted;
        bool kept;
    } cases[] = {{"", false, true}, {"bgm02.ogg", true, true}, {"bgm02.ogg", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parameters.SetMuteBGM(false);
        sound.PlayBGM("bgm01.ogg", 0, 0, 100, false);
        const int channel = sound.BgmChannel();
        ASSERT_GE(channel, 0);
        CVorbisPlayer* music = Player(channel);
        parameters.SetMuteBGM(c.muted);
        sound.PlayBGM(c.name, 0, 20, 100, false);
        EXPECT_EQ(music->GetState(), CVorbisPlayer::kFadingOut);
        EXPECT_EQ(sound.BgmChannel() == channel, c.kept);
        EXPECT_EQ(music->GetNotifyOnFinish(), c.kept);

        // A level change leaves the fade-out alone.
        const i32 fading = music->GetBuffer()->GetVolumePercent();
        sound.SetBGMVolume(80);
        sound.ApplySettings();
        EXPECT_FALSE(music->GetBuffer()->Fade().IsDone());
        EXPECT_EQ(music->GetBuffer()->GetVolumePercent(), fading);

        // The end is reported on the table update, and after that the channel is no longer the
        // music's.
        music->Stop();
        table.UpdateSoundChannels();
        EXPECT_NE(sound.BgmChannel(), channel);
        // The loop resets the music and its remembered name so the next case starts clean.
        sound.StopBGM();
        table.UpdateSoundChannels();
        context.bgmFilename.clear();
    }
}

TEST_F(EngineSoundTest, MutedChannelsStartNothing) {
    parameters.SetMuteBGM(true);
    parameters.SetMuteSE(true);
    parameters.SetMuteVoice(true);
    sound.PlayBGM("bgm01.ogg", 0, 0, 100, false);
    sound.PlaySE(EngineSound::kSe1, "se01.ogg", true, 0, 0);
    EXPECT_TRUE(sound.PlayVoice("x"));
    EXPECT_EQ(sound.BgmChannel(), -1);
    EXPECT_EQ(sound.SeChannel(EngineSound::kSe1), -1);
    EXPECT_FALSE(sound.IsVoicePlaying());
    // Muting stops the start but not the record, so the name is still there for later.
    EXPECT_EQ(context.bgmFilename, "bgm01.ogg");  // remembered for when the music is unmuted
}

}  // namespace
}  // namespace vosk
