// The demo game's music through the engine's sound requests, with the mixer pumped by hand: what
// a player hears is really there, and the story's change of track fades the old one out and the
// new one in.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "script/engine/EngineSound.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "storystate/ScriptEngineContext.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

double Rms(const test::Pcm& pcm) {
    double sum = 0.0;
    for (const i16 s : pcm) sum += static_cast<double>(s) * s;
    return pcm.empty() ? 0.0 : std::sqrt(sum / pcm.size());
}

TEST(DemoMusicTest, TheStorysMusicIsMixedAndItsTracksCrossFade) {
    ArchiveSet archives;
    ASSERT_TRUE(archives.Open(VOSK_DEMO_FOLDER, ArchiveKeys::Defaults()));
    CSoundDevice device;
    ASSERT_TRUE(device.InitWithoutOutput());
    TickClock clock{TickClock::Drive::Manual};
    EngineTicks ticks{clock};
    SoundChannelTable table{{&device, &clock}};
    table.SetSources(SoundSourcesFromArchives(archives));
    ScriptEngineContext context;
    EngineSound sound{&table, nullptr, &ticks};
    sound.SetContext(&context);

    sound.PlayBGM("theme.ogg", 0, 0, 100, false);
    CVorbisPlayer* theme = table.Player(sound.BgmChannel());
    ASSERT_NE(theme, nullptr);
    ASSERT_EQ(theme->GetError(), CVorbisPlayer::kNoError);
    EXPECT_GT(Rms(test::PumpInStep(device, *theme, 44100)), 300.0);

    sound.PlayBGM("night.ogg", 1, 1, 90, false);
    CVorbisPlayer* night = table.Player(sound.BgmChannel());
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(theme->GetState(), CVorbisPlayer::kFadingOut);
    EXPECT_EQ(night->GetState(), CVorbisPlayer::kFadingIn);
    for (u32 tick = 0; tick < 400; tick += 10) {
        ticks.effectTicks += 10;
        test::PumpInStep(device, *night, 4410);
    }
    EXPECT_GT(Rms(test::PumpInStep(device, *night, 44100)), 300.0);
    sound.StopAll();
}

}  // namespace
}  // namespace vosk
