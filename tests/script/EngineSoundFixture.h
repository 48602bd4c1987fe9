#pragma once
// An engine whose sounds play through a channel table of its own, over a mixer that is never
// drained: nothing ends by itself. The archives hold four seconds of tone under every name the
// sound tests ask for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
            {kArchiveVoice, {{"x", song}, {"va-001.ogg", song}, {"vb-001.ogg", song}}},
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
