// The configuration panel opened from the game: the music, the effects and the voice stop while
// it is open, and closing it brings back the remembered music and looping effect at the levels
// the player accepted, with the game menu free to open again.
#include <gtest/gtest.h>

#include "tests/script/EngineSoundFixture.h"

namespace vosk {
namespace {

class EngineConfigSoundTest : public test::EngineSoundFixture {
  protected:
    void SetUp() override {
        EngineSoundFixture::SetUp();
        adjustSoundEnvironment = [this](EngineEnvironment& env) {
            env.openPanel = [this](int kind) {
                panelsOpened.push_back(kind);
                return true;
            };
        };
    }

    std::vector<int> panelsOpened;
};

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
