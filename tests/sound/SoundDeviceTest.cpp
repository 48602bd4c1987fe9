/*
 * Runs CSoundDevice through SDL's driver choice, set by the SDL_AUDIODRIVER variable. With the
 * dummy driver, the device is ready, mixes on its own, and can be shut down and restarted. With an
 * unknown driver, Init fails, one log line is written across repeated attempts, and later requests
 * do nothing.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/DebugLog.h"
#include "sound/CSoundClip.h"
#include "sound/CSoundDevice.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

TEST(SoundDevice, TheDummyDriverPullsFromTheMixer) {
    test::ScopedEnv env;
    // SDL's dummy driver needs no hardware, so a growing FramesMixed shows the mixer is pulled
    // without the test calling Pull.
    env.Set("SDL_AUDIODRIVER", "dummy");
    CSoundDevice device;
    ASSERT_TRUE(device.Init()) << device.LastError();
    EXPECT_TRUE(device.IsReady());
    EXPECT_TRUE(device.HasOutput());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_EQ(device.GetMode(), CSoundDevice::kNotifyMode);
    // The silent buffer adds one buffer to the mixer.
    device.StartSilentBuffer();
    EXPECT_EQ(device.Mixer().BufferCount(), 1u);
    EXPECT_TRUE(test::Eventually([&] { return device.Mixer().FramesMixed() > 0; }));
    device.SetPrimaryVolume(-10000);
    EXPECT_EQ(device.GetPrimaryVolume(), -10000);
    // After Shutdown the device is neither ready nor outputting, and Restart brings it back.
    device.Shutdown();
    EXPECT_FALSE(device.IsReady());
    EXPECT_FALSE(device.HasOutput());
    EXPECT_TRUE(device.Restart());
}

// With no audio output the program runs on silently and says so once.
TEST(SoundDevice, NoOutputLeavesTheDeviceNotReadyAndLogsOnce) {
    test::ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    test::TempDir dir;
    SetDebugLogPath(dir / "log.txt");
    std::mutex mutex;
    std::vector<std::string> lines;
    SetDebugOutput([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    CSoundDevice device;
    // Two failed Inits on one device and one on another must still give a single captured line,
    // and the log file in the temp folder is written.
    EXPECT_FALSE(device.Init());
    EXPECT_FALSE(device.Init());
    CSoundDevice another;
    EXPECT_FALSE(another.Init());
    SetDebugOutput(nullptr);
    EXPECT_FALSE(device.IsReady());
    EXPECT_FALSE(device.LastError().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio output"), std::string::npos);
    EXPECT_NE(dir.Read("log.txt").size(), 0u);
    // The log path is set back so later tests log to the default file.
    SetDebugLogPath("log.txt");

    // Everything asked of a device that is not ready quietly does nothing.
    device.StartSilentBuffer();
    EXPECT_EQ(device.Mixer().BufferCount(), 0u);
    CSoundClip clip(&device);
    test::MemoryReader reader("a.wav", test::WavFile(1, 44100, 16, std::vector<u8>(64)));
    EXPECT_FALSE(clip.Load(&reader, "a.wav"));
    EXPECT_FALSE(clip.Play(100));
}

}  // namespace
}  // namespace vosk
