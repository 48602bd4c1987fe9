// The configuration panel opened from the game: the music, the effects and the voice stop while
// it is open, and closing it brings back the remembered music and looping effect at the levels
// the player accepted, with the game menu free to open again.
#include <gtest/gtest.h>

#include "core/ArchiveSet.h"
#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "tests/script/EngineFixture.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

constexpr u32 kRate = test::kToneRate;
using test::VorbisTone;

class EngineConfigSoundTest : public test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        const std::vector<u8> song = VorbisTone(kRate * 4, 2);
        sounds = std::make_unique<test::TestArchives>(test::TestArchives::Contents{
            {kArchiveBgm, {{"bgm01.ogg", song}}},
            {kArchiveVoice, {{"x", song}}},
            {kArchiveSe, {{"se01.ogg", song}}},
        });
    }
    static void TearDownTestSuite() { sounds.reset(); }

    void SetUp() override {
        ASSERT_TRUE(device.InitWithoutOutput());
        table.SetSources(SoundSourcesFromArchives(sounds->Set()));
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.soundChannels = &table;
            env.openPanel = [this](int kind) {
                panelsOpened.push_back(kind);
                return true;
            };
        };
    }

    // The level the channel plays at once a fade-in has reached its end.
    i32 Level(int channel) {
        CVorbisPlayer* player = table.Player(channel);
        if (!player || !player->GetBuffer()) return -1;
        player->FinishFade();
        return player->GetBuffer()->GetVolumePercent();
    }

    static std::unique_ptr<test::TestArchives> sounds;
    CSoundDevice device;
    SoundChannelTable table{{&device, &clock}};
    std::vector<int> panelsOpened;
};

std::unique_ptr<test::TestArchives> EngineConfigSoundTest::sounds;

TEST_F(EngineConfigSoundTest, TheConfigCommandStopsTheSoundsAndClosingItResumesThem) {
    archive.Add("test.sc",
                ".playBGM bgm01.ogg\n.playSE se01.ogg true\n.message 1 x * Hello.\n"
                ".message 2 * * Bye.\n");
    parameters.SetVolumeBGM(100);
    parameters.SetVolumeSE(100);
    // Two ways into the panel from the game: the game menu's command and the panel's button.
    const std::function<void(ScriptEngine&)> commands[] = {
        [](ScriptEngine& e) { e.DoGameMenuCommand(2); },
        [](ScriptEngine& e) { e.OnButton("button04"); },
    };
    for (const auto& command : commands) {
        panelsOpened.clear();
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        ASSERT_GE(engine->GetSound().BgmChannel(), 0);
        ASSERT_GE(engine->GetSound().SeChannel(EngineSound::kSe1), 0);
        ASSERT_TRUE(engine->IsVoicePlaying());
        ASSERT_TRUE(engine->GetGameMenu().IsEnabled());

        command(*engine);
        EXPECT_EQ(panelsOpened, std::vector<int>{2});
        EXPECT_EQ(engine->GetSound().BgmChannel(), -1);
        EXPECT_EQ(engine->GetSound().SeChannel(EngineSound::kSe1), -1);
        EXPECT_FALSE(engine->IsVoicePlaying());
        for (int channel = 0; channel < SoundChannelTable::kChannelCount; ++channel) {
            const CVorbisPlayer* player = table.Player(channel);
            EXPECT_TRUE(!player || !player->IsActive()) << "channel " << channel;
        }
        EXPECT_FALSE(engine->GetGameMenu().IsEnabled());

        // The player lowers both volumes and accepts; the panel closes.
        parameters.SetVolumeBGM(50);
        parameters.SetVolumeSE(30);
        engine->ResumeSounds();
        const int bgm = engine->GetSound().BgmChannel();
        const int se = engine->GetSound().SeChannel(EngineSound::kSe1);
        ASSERT_GE(bgm, 0);
        ASSERT_GE(se, 0);
        EXPECT_EQ(Level(bgm), 25) << "the setting enters the music twice";
        EXPECT_EQ(Level(se), 30);
        EXPECT_FALSE(engine->IsVoicePlaying()) << "the message's voice is not replayed";
        EXPECT_TRUE(engine->GetGameMenu().IsEnabled()) << "the game menu may open again";
        parameters.SetVolumeBGM(100);
        parameters.SetVolumeSE(100);
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
