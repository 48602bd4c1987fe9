// The configuration panel's sound settings reach what the player hears: in the demo game the
// first line's music is recorded through SDL's disk sound driver, the music volume is lowered in
// the panel and accepted, then the music is muted; the output level is measured in stretches
// of the recording marked by the automation script.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::ProgramRun;
using test::RunOptions;

i64 FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<i64>(st.st_size) : -1;
}

// Root mean square of the 16-bit samples between two byte offsets of the recording.
double Level(const std::string& path, i64 from, i64 to) {
    std::ifstream in(path, std::ios::binary);
    from &= ~i64{3};
    in.seekg(from);
    std::vector<i16> samples(static_cast<size_t>(std::max<i64>(to - from, 0) / 2));
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    const size_t count = static_cast<size_t>(in.gcount() / 2);
    if (count == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

TEST(SettingsSoundTest, AcceptedMusicVolumeAndMuteReachThePlayingMusic) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    const auto mark = [&](int n) { return game / ("mark" + std::to_string(n)); };
    const auto touch = [&](int n) { return "touch " + mark(n) + "\n"; };
    // New game; the first line waits for its click while the theme plays.
    std::string script = "timeout 90\nwaitscene SceneMainMenu\nclick 900 114\n";
    script += "waitscene SceneGame\nwait 120\n" + touch(1) + "wait 120\n" + touch(2);
    // Alt+C: the music slider near its left end (10), OK.
    script += "key alt+c\nwait 60\nclick 700 115\nwait 10\nclick 700 560\nwait 90\n";
    script += touch(3) + "wait 120\n" + touch(4);
    // Alt+C: the music's mute box, OK.
    script += "key alt+c\nwait 60\nclick 800 80\nwait 10\nclick 700 560\nwait 90\n";
    script += touch(5) + "wait 120\n" + touch(6);
    script += "answer yes\nkey alt+f4\n";
    RunOptions options;
    options.soundFile = game / "sound.raw";
    options.safetyLimit = std::chrono::seconds(120);
    ProgramRun run(game, script, "settings", options);
    std::vector<i64> offsets;
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(run.WaitForFile(mark(n))) << "mark " << n;
        offsets.push_back(FileSize(options.soundFile));
    }
    const test::RunResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.errors;

    const double before = Level(options.soundFile, offsets[0], offsets[1]);
    const double lowered = Level(options.soundFile, offsets[2], offsets[3]);
    const double muted = Level(options.soundFile, offsets[4], offsets[5]);
    // The music plays at 50 x 50 / 100 = 25 percent at first (the setting enters twice), at
    // 10 x 10 / 100 = 1 percent after the change: a 25th of the amplitude.
    EXPECT_GT(before, 100.0) << "the theme is heard";
    EXPECT_LT(lowered, before / 5) << "before " << before << ", after " << lowered;
    EXPECT_GT(lowered, 0.0) << "lowered, not silenced";
    EXPECT_LT(muted, before / 100) << "muted: " << muted;
    const std::string settings = game.ReadText("save/sysparams.txt");
    EXPECT_NE(settings.find("volumeBGM\t10\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("muteBGM\t1\r\n"), std::string::npos) << settings;
}

}  // namespace
}  // namespace vosk
