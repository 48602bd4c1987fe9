// The voices the backlog view replays, heard through the engine's voice channel over a channel
// table whose mixer is never drained (a voice ends only when something stops it): a viewed entry
// replays its voice by itself after a pause while the setting asks for it, Enter replays it either
// way, and a replay sounds as the line itself did.
#include <gtest/gtest.h>

#include <string>

#include "sound/CSoundBuffer.h"
#include "sound/VolumeAttenuationTable.h"
#include "tests/script/EngineSoundFixture.h"

namespace vosk {
namespace {

class EngineBacklogVoiceTest : public test::EngineSoundFixture {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(engine->Update());
            Tick();
        }
    }
    // Clicks on to the next line and waits for it to stand whole.
    void NextLine() {
        Click();
        ASSERT_TRUE(RunUntil(kStateTyping));
        ASSERT_TRUE(RunUntil(kStateClick));
    }
    int VoiceChannel() const { return engine->GetSound().VoiceChannel(); }
};

TEST_F(EngineBacklogVoiceTest, VoicesReplayAfterThePauseNotAtOnce) {
    archive.Add("test.sc", ".message 1 v1.ogg * One.\n.message 2 v2.ogg * Two.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    NextLine();
    engine->OnWheel(120);
    ASSERT_TRUE(RunUntil(kStateBacklog));
    engine->OnWheel(120);
    Frames(1);
    EXPECT_EQ(SoundingChannels(), 0) << "no voice before the pause is over";
    Frames(60);
    EXPECT_EQ(VoiceHeard(), "v1.ogg");
    const int replayed = VoiceChannel();
    Frames(60);
    EXPECT_EQ(VoiceChannel(), replayed) << "once per viewed entry";
    EXPECT_EQ(SoundingChannels(), 1);
}

// Each newly viewed entry replays its voice by itself, after a pause, while the setting asks for
// it; Enter replays the viewed one either way.
TEST_F(EngineBacklogVoiceTest, ReplaysVoicesAsTheSettingSays) {
    archive.Add("a.sc",
                ".panel 10\n.message 1 v1.ogg * One.\n.message 2 v2.ogg * Two.\n"
                ".message 3 v3.ogg * Three.\n");
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "on Enter only");
        parameters.SetBacklogVoicePlayback(automatic);
        Start("a.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        NextLine();
        NextLine();
        engine->OnKey(kKeyPageUp);
        ASSERT_TRUE(RunUntil(kStateBacklog, 5));
        EXPECT_EQ(SoundingChannels(), 0) << "not at once";
        // A viewed entry's voice waits half a second (50 ticks) before it replays.
        Frames(60);
        EXPECT_EQ(VoiceHeard(), automatic ? "v3.ogg" : "");
        engine->OnKey(kKeyUp);
        Frames(60);
        EXPECT_EQ(VoiceHeard(), automatic ? "v2.ogg" : "");
        EXPECT_EQ(SoundingChannels(), automatic ? 1 : 0);
        const int before = VoiceChannel();
        engine->OnKey(kKeyReturn);
        EXPECT_EQ(VoiceHeard(), "v2.ogg");
        EXPECT_NE(VoiceChannel(), before) << "heard afresh";
        EXPECT_EQ(SoundingChannels(), 1);
        engine.reset();
        table.UpdateSoundChannels();
    }
}

// A replayed line sounds as the line itself did: at the voice setting, with its own level and
// pan, not at all while voices are muted or its speaker is switched off, and its level drives
// the lips as the line's did. Enter, a click on the text and the automatic replay alike.
TEST_F(EngineBacklogVoiceTest, AReplayedVoiceSoundsAsTheLineItself) {
    enum class Replay { kEnter, kClick, kAutomatic };
    const struct {
        const char* what;
        const char* voice;  // as the line writes it
        i32 setting;
        bool muted;
        bool switchedOff;  // the speaker "va", whose switch is the one of all others ("etc")
        Replay replay;
        const char* heard;  // on replay, or empty
        i32 level;
        i32 pan;
    } cases[] = {
        {"the voice setting", "va-001.ogg", 30, false, false, Replay::kEnter, "va-001.ogg", 30, 0},
        {"a level and pan of its own", "va-001.ogg[50,-40]", 80, false, false, Replay::kEnter,
         "va-001.ogg", 40, -40},
        {"voices muted", "va-001.ogg", 100, true, false, Replay::kEnter, "", 0, 0},
        {"the speaker switched off", "va-001.ogg", 100, false, true, Replay::kEnter, "", 0, 0},
        {"a click on the text", "va-001.ogg[50,-40]", 30, false, false, Replay::kClick,
         "va-001.ogg", 15, -40},
        {"the automatic replay", "va-001.ogg[50,-40]", 30, false, false, Replay::kAutomatic,
         "va-001.ogg", 15, -40},
        {"the automatic replay, voices muted", "va-001.ogg", 100, true, false, Replay::kAutomatic,
         "", 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        parameters.SetVolumeVoice(c.setting);
        parameters.SetMuteVoice(c.muted);
        ASSERT_TRUE(parameters.SetFlagByName("etc", !c.switchedOff));
        parameters.SetBacklogVoicePlayback(c.replay == Replay::kAutomatic);
        const std::string script = "replay" + std::to_string(n++) + ".sc";
        archive.Add(script, std::string(".message 1 ") + c.voice +
                                " Hero Voice line one.\n.message 2 * * Two.\n");
        Start(script);
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_EQ(VoiceHeard(), c.heard) << "the line itself";
        if (*c.heard) {
            EXPECT_EQ(Level(VoiceChannel()), c.level) << "the line itself";
        }
        NextLine();
        engine->OnWheel(120);
        ASSERT_TRUE(RunUntil(kStateBacklog));
        engine->OnKey(kKeyUp);
        Frames(1);
        ASSERT_EQ(engine->GetBacklogIndex(), 0);
        switch (c.replay) {
            case Replay::kEnter:
                EXPECT_TRUE(engine->OnKey(kKeyReturn));
                break;
            case Replay::kClick:
                Click();
                break;
            case Replay::kAutomatic:
                Frames(60);
                break;
        }

        EXPECT_EQ(VoiceHeard(), c.heard);
        EXPECT_EQ(SoundingChannels(), *c.heard ? 1 : 0);
        if (CVorbisPlayer* player = table.Player(VoiceChannel()); *c.heard && player) {
            EXPECT_EQ(Level(VoiceChannel()), c.level);
            EXPECT_EQ(player->GetBuffer()->Output()->GetPan(), PanToDirectSound(c.pan));
            EXPECT_EQ(player->GetLevelRecord(), &engine->GetSound().VoiceLevel());
        }
        engine.reset();
        table.UpdateSoundChannels();
    }
}

}  // namespace
}  // namespace vosk
