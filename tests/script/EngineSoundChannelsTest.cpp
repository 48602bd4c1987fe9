// The engine's sound channels seen from a script of its own, over a channel table whose mixer is
// never drained (so nothing ends by itself): a line written without a voice leaves the voice
// before it playing, a talking picture speaks on a channel of its own, music fading out stays the
// engine's until a movie, a panel or the end of the game stops it, and the music's statement
// volume is played and kept as the script wrote it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pictures/PictureArchives.h"
#include "platform/AudioBuffer.h"
#include "sound/MoviePlayer.h"
#include "storystate/SavedGameFile.h"
#include "support/MemoryReader.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineSoundFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

class EngineSoundChannelsTest : public test::EngineSoundFixture {
  protected:
    void SetUp() override {
        EngineSoundFixture::SetUp();
        adjustSoundEnvironment = [this](EngineEnvironment& env) {
            env.log = [this](const std::string& line) { log.push_back(line); };
            env.movies = &movies;
            env.playMovie = [this](FileReader*, const MovieRequest&) {
                soundsUnderMovie = SoundingChannels();
                return true;
            };
            env.openPanel = [](int) { return true; };
        };
    }

    i32 MusicLevel() { return Level(engine->GetSound().BgmChannel()); }
    // Clicks on to the next line and waits for it to stand whole.
    void NextLine() {
        Click();
        ASSERT_TRUE(RunUntil(kStateTyping));
        ASSERT_TRUE(RunUntil(kStateClick));
    }

    test::MemoryReader movies;
    std::vector<std::string> log;
    int soundsUnderMovie = -1;
};

// "*" (and two blanks, which the line gives the same way) is a line without a voice of its own:
// the voice that plays goes on under it, whether a message or ".playVoice" started it, until
// "stopVoiceAtNext" ends it with the click or a voice of the line's own takes its place; nothing
// is logged. A voice of blanks is a name like another and says it cannot be played.
TEST_F(EngineSoundChannelsTest, ALineWithoutAVoiceLeavesTheVoiceBeforeItPlaying) {
    const struct {
        const char* before;  // what starts the voice
        const char* voice;   // the second line's voice as written
        bool stopAtNext;     // the "stopVoiceAtNext" setting
        const char* heard;   // the voice heard under the second line, or empty
        const char* logged;  // part of the one log line, or none
    } cases[] = {
        {".message 1 va-001.ogg * One.\n", "*", false, "va-001.ogg", nullptr},
        {".message 1 va-001.ogg * One.\n", "", false, "va-001.ogg", nullptr},
        {".message 1 * * One.\n.playVoice va-001.ogg\n", "*", false, "va-001.ogg", nullptr},
        {".message 1 va-001.ogg * One.\n", "*", true, "", nullptr},
        {".message 1 va-001.ogg * One.\n", "vb-001.ogg", false, "vb-001.ogg", nullptr},
        {".message 1 va-001.ogg * One.\n", "\x81\x40\x81\x40", false, "",
         "sound: cannot play voice \"  \""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.voice + (c.stopAtNext ? " stopVoiceAtNext" : ""));
        parameters.SetStopVoiceAtNext(c.stopAtNext);
        log.clear();
        // The archive keeps the first entry of a name: each case has its own script.
        const std::string script = "voice" + std::to_string(n++) + ".sc";
        archive.Add(script, std::string(c.before) + ".message 2 " + c.voice + " * Two.\n");
        Start(script);
        ASSERT_TRUE(RunUntil(kStateClick));
        // The first line's voice, unless ".playVoice" starts it after the line.
        const CVorbisPlayer* first = table.Player(engine->GetSound().VoiceChannel());

        NextLine();
        EXPECT_EQ(engine->GetMessageText(), "Two.");
        EXPECT_EQ(VoiceHeard(), c.heard);
        if (first) {
            EXPECT_EQ(first->IsActive(), std::string(c.heard) == "va-001.ogg") << "a restart";
        }
        EXPECT_EQ(SoundingChannels(), *c.heard ? 1 : 0);
        if (c.logged) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].rfind(c.logged, 0), 0u) << log[0];
        } else {
            EXPECT_TRUE(log.empty()) << log[0];
        }
        engine.reset();
        table.UpdateSoundChannels();
    }
}

// A talking picture speaks on a channel of its own, at the voice setting and into a level record
// of its own: a line's voice does not cut it, the speakers' voice switches do not silence it
// (muted voices do), and ending the picture leaves the line's voice playing.
TEST_F(EngineSoundChannelsTest, ATalkingPictureSpeaksOnAChannelOfItsOwn) {
    SetPictureKey("");
    stagetest::ScopedArchiveSlot portraits{kArchiveSt};
    portraits.reader.Put("face.png",
                         picturetest::EncodeRgbaPng(40, 30, [](u32, u32) { return 0xFF203040u; }));
    const struct {
        const char* what;
        i32 setting;
        bool muted;
        bool switchedOff;  // the speaker "tav" of the picture's voice
        i32 level;         // the picture's voice, -1: silent
    } cases[] = {
        {"the voice setting", 30, false, false, 30},
        {"its speaker switched off", 100, false, true, 100},
        {"voices muted", 100, true, false, -1},
    };
    archive.Add("test.sc",
                ".effect TalkingPicture face.png:tav-001.ogg 100 100 0\n"
                ".message 1 va-001.ogg * Hello.\n.effect\n.message 2 * * Bye.\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        parameters.SetVolumeVoice(c.setting);
        parameters.SetMuteVoice(c.muted);
        ASSERT_TRUE(parameters.SetFlagByName("tav", !c.switchedOff));
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        const std::string line = c.muted ? "" : "va-001.ogg";
        EXPECT_EQ(VoiceHeard(), line);
        const CVorbisPlayer* picture = Sounding("tav-001.ogg");
        if (c.level < 0) {
            EXPECT_EQ(picture, nullptr);
        } else {
            ASSERT_NE(picture, nullptr) << "the picture's voice is cut";
            EXPECT_EQ(picture->GetBuffer()->GetVolumePercent(), c.level);
            EXPECT_NE(picture->GetLevelRecord(), nullptr);
            EXPECT_NE(picture->GetLevelRecord(), &engine->GetSound().VoiceLevel());
            // The settings changed while it speaks reach it: muted voices silence it.
            parameters.SetVolumeVoice(50);
            parameters.SetMuteVoice(true);
            engine->ApplySoundSettings();
            EXPECT_EQ(picture->GetBuffer()->GetVolumePercent(), 50);
            EXPECT_EQ(picture->GetBuffer()->GetAttenuation(), kAudioVolumeSilent);
        }

        NextLine();  // the picture ends
        EXPECT_EQ(Sounding("tav-001.ogg"), nullptr) << "the picture's voice outlives it";
        EXPECT_EQ(VoiceHeard(), line) << "the line's voice ends with the picture";
        engine.reset();
        table.UpdateSoundChannels();
    }
}

// Music fading out with nothing started in its place keeps its channel the engine's: a movie that
// stops the sounds first (".movie2"), the configuration panel and the end of the game silence it
// as they silence music that plays.
TEST_F(EngineSoundChannelsTest, MusicFadingOutIsStoppedByWhatStopsTheMusic) {
    enum class After { kMovie, kConfigPanel, kGameEnd };
    const struct {
        const char* what;
        After after;
    } cases[] = {
        {"a movie", After::kMovie},
        {"the configuration panel", After::kConfigPanel},
        {"the end of the game", After::kGameEnd},
    };
    archive.Add(
        "test.sc",
        ".playBGM bgm01.ogg\n.message 1 * * One.\n.playBGM * 0 20\n"
        ".message 2 * * Two.\n.movie2 clip.avi 320 200 horn.ogg @ 1\n.message 3 * * Three.\n");
    // The music stands audible before it fades (below): a fade from silence, or from the first
    // steps of the music's rise, ends at the player's next step, which under load can come before
    // the test looks for the fade.
    parameters.SetVolumeBGM(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        soundsUnderMovie = -1;
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        const int channel = engine->GetSound().BgmChannel();
        ASSERT_GE(channel, 0);
        ASSERT_EQ(MusicLevel(), 100);

        NextLine();
        EXPECT_EQ(engine->GetSound().BgmChannel(), channel) << "the fading music is forgotten";
        ASSERT_NE(table.Player(channel), nullptr);
        ASSERT_EQ(table.Player(channel)->GetState(), CVorbisPlayer::kFadingOut);
        EXPECT_EQ(engine->GetContext()->bgmFilename, "");

        switch (c.after) {
            case After::kMovie:
                NextLine();
                EXPECT_EQ(soundsUnderMovie, 0);
                break;
            case After::kConfigPanel:
                engine->DoGameMenuCommand(2);
                break;
            case After::kGameEnd:
                engine.reset();
                break;
        }
        EXPECT_EQ(SoundingChannels(), 0) << "the fade-out plays on";
        engine.reset();
        table.UpdateSoundChannels();
    }
}

// The game's end silences every channel of the table, the engine's four and any other.
TEST_F(EngineSoundChannelsTest, TheEndOfTheGameStopsEveryChannel) {
    archive.Add("test.sc", ".playBGM bgm01.ogg\n.message 1 va-001.ogg * One.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    const int other = table.PlaySoundChannel(kArchiveVoice, "vb-001.ogg", 44100, 2, true, 100, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(SoundingChannels(), 3);
    engine.reset();
    EXPECT_EQ(SoundingChannels(), 0);
    EXPECT_EQ(table.Player(other), nullptr) << "the stopped channels are reaped";
}

// ".playBGM"'s volume scales the music setting in percent as written: the played level is
// the suffix volume times the setting times the volume over 10000, held within silence and full
// scale, and the context (so the saved game) keeps the volume the script wrote, which a load
// brings back.
TEST_F(EngineSoundChannelsTest, TheMusicVolumeIsPlayedAndKeptAsWritten) {
    parameters.SetVolumeBGM(50);
    const struct {
        const char* volume;
        i32 written;
        i32 level;
    } cases[] = {
        {"150", 150, 37},  // 50 * 50 * 150 / 10000
        {"100", 100, 25},    {"50", 50, 12},
        {"1000", 1000, 100},  // never past full scale
        {"-20", -20, 0},     {"2147483647", 2147483647, 100},
    };
    archive.Add("quiet.sc", ".message 1 * * Quiet.\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        log.clear();
        const std::string script = std::string("music") + c.volume + ".sc";
        archive.Add(script, std::string(".playBGM bgm01.ogg 0 0 ") + c.volume +
                                "\n.message 1 * * One.\n.message 2 * * Two.\n");
        Start(script);
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_EQ(MusicLevel(), c.level);
        EXPECT_EQ(engine->GetContext()->bgmVolume, c.written);
        EXPECT_TRUE(log.empty()) << log[0];

        const std::string path = settingsFolder.path() + "/music.sav";
        ASSERT_TRUE(engine->SaveGame(path, kSaveTag, "", -1));
        engine.reset();
        table.UpdateSoundChannels();
        Start("quiet.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        ASSERT_LT(engine->GetSound().BgmChannel(), 0);
        ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag)) << engine->GetSaveError();
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_EQ(engine->GetContext()->bgmVolume, c.written);
        EXPECT_EQ(MusicLevel(), c.level);
        engine.reset();
        table.UpdateSoundChannels();
    }
}

}  // namespace
}  // namespace vosk
