#pragma once
// An engine whose sounds play through a channel table of its own, over a mixer that is never
// drained: nothing ends by itself. The archives hold four seconds of tone under every name the
// sound tests ask for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ArchiveSet.h"
#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "tests/script/EngineFixture.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk::test {

class EngineSoundFixture : public EngineFixture {
  protected:
    static void SetUpTestSuite() {
        const std::vector<u8> song = VorbisTone(kToneRate * 4, 2);
        sounds = std::make_unique<TestArchives>(TestArchives::Contents{
            {kArchiveBgm, {{"bgm01.ogg", song}}},
            {kArchiveVoice,
             {{"x", song},
              {"va-001.ogg", song},
              {"vb-001.ogg", song},
              {"tav-001.ogg", song},
              {"v1.ogg", song},
              {"v2.ogg", song},
              {"v3.ogg", song},
              {"mira.ogg", song},
              {"ash.ogg", song},
              {"zed.ogg", song}}},
            {kArchiveSe, {{"se01.ogg", song}}},
        });
    }
    static void TearDownTestSuite() { sounds.reset(); }

    void SetUp() override {
        ASSERT_TRUE(sounds->IsOpen());
        ASSERT_TRUE(device.InitWithoutOutput());
        table.SetSources(SoundSourcesFromArchives(sounds->Set()));
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.soundChannels = &table;
            if (adjustSoundEnvironment) adjustSoundEnvironment(env);
        };
    }
    // The engine lets its channels go before the table goes.
    void TearDown() override { engine.reset(); }

    // The channels of the table that sound now.
    int SoundingChannels() const {
        int sounding = 0;
        for (int channel = 0; channel < SoundChannelTable::kChannelCount; ++channel) {
            const CVorbisPlayer* player = table.Player(channel);
            sounding += player && player->IsActive();
        }
        return sounding;
    }
    // The sound of that name that plays now on any channel of the table, or null.
    const CVorbisPlayer* Sounding(const std::string& name) const {
        for (int channel = 0; channel < SoundChannelTable::kChannelCount; ++channel) {
            const CVorbisPlayer* player = table.Player(channel);
            if (player && player->IsActive() && player->GetName() == name) return player;
        }
        return nullptr;
    }
    // The voice the engine plays now on its voice channel, empty for none.
    std::string VoiceHeard() const {
        const CVorbisPlayer* player = table.Player(engine->GetSound().VoiceChannel());
        return player && player->IsActive() ? player->GetName() : std::string();
    }
    // The level the channel plays at once a fade-in has reached its end.
    i32 Level(int channel) {
        CVorbisPlayer* player = table.Player(channel);
        if (!player || !player->GetBuffer()) return -1;
        player->FinishFade();
        return player->GetBuffer()->GetVolumePercent();
    }

    static inline std::unique_ptr<TestArchives> sounds;
    CSoundDevice device;
    SoundChannelTable table{{&device, &clock}};
    // Changes a test makes to the environment beside the channel table.
    std::function<void(EngineEnvironment&)> adjustSoundEnvironment;
};

}  // namespace vosk::test
