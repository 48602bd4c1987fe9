/*
 * Checks that a ConfigSnapshot taken when the settings are opened puts them back on cancel without
 * touching the settings file, and that accepting only means saving. Each case builds fresh
 * Parameters in a temporary folder, takes the snapshot, and applies one change from kChanges. It
 * then either saves and looks for the expected line in the file, or restores and compares the file
 * bytes before and after a new save. The slider's mapping from pointer offset to value is checked
 * separately.
 */
#include <gtest/gtest.h>

#include <functional>

#include "shell/Parameters.h"
#include "support/TempDir.h"
#include "ui/ConfigSnapshot.h"

namespace vosk {
namespace {

// apply makes one change to the settings; line is the file line that change must produce once
// saved.
struct Change {
    const char* line;  // what "sysparams.txt" holds after accept
    std::function<void(SystemParameters&)> apply;
};

const Change kChanges[] = {
    {"messageSpeedTBR\t77", [](SystemParameters& s) { s.SetMessageSpeedTBR(77); }},
    {"messageSpeedRead\t3", [](SystemParameters& s) { s.SetMessageSpeedRead(3); }},
    {"messageSpeedAutoPlay\t99", [](SystemParameters& s) { s.SetMessageSpeedAutoPlay(99); }},
    {"fontname\tSome Serif", [](SystemParameters& s) { s.SetFontName("Some Serif"); }},
    {"playMode\t0", [](SystemParameters& s) { s.SetPlayMode(false); }},
    {"screenEffect\t0", [](SystemParameters& s) { s.SetScreenEffect(false); }},
    {"animation\t0", [](SystemParameters& s) { s.SetAnimation(false); }},
    {"shadow\t0", [](SystemParameters& s) { s.SetShadow(false); }},
    {"skipShowing\t0", [](SystemParameters& s) { s.SetSkipShowing(false); }},
    {"backlogVoicePlayback\t0", [](SystemParameters& s) { s.SetBacklogVoicePlayback(false); }},
    {"stopVoiceAtNext\t1", [](SystemParameters& s) { s.SetStopVoiceAtNext(true); }},
    {"progressInBackground\t1", [](SystemParameters& s) { s.SetProgressInBackground(true); }},
    {"volumeBGM\t10", [](SystemParameters& s) { s.SetVolumeBGM(10); }},
    {"volumeVoice\t20", [](SystemParameters& s) { s.SetVolumeVoice(20); }},
    {"volumeSE\t30", [](SystemParameters& s) { s.SetVolumeSE(30); }},
    {"muteBGM\t1", [](SystemParameters& s) { s.SetMuteBGM(true); }},
    {"muteVoice\t1", [](SystemParameters& s) { s.SetMuteVoice(true); }},
    {"muteSE\t1", [](SystemParameters& s) { s.SetMuteSE(true); }},
    {"kes\t0", [](SystemParameters& s) { s.SetFlag("kes", false); }},
    {"etc\t0", [](SystemParameters& s) { s.SetFlag("etc", false); }},
};

// The whole settings file as text, read from the temporary folder under the name Parameters uses.
std::string FileText(const test::TempDir& dir) {
    const std::vector<u8> bytes = dir.Read(Parameters::kFileName);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ConfigSnapshot, AcceptWritesEachSetting) {
    for (const Change& change : kChanges) {
        const test::TempDir dir;
        Parameters settings(dir.path() + "/", DesktopMetrics{1920, 1080});
        const ConfigSnapshot opened(settings);
        change.apply(settings);
        ASSERT_TRUE(settings.Save());
        // The line is searched for with its CR LF end so a longer value cannot match:
        // "volumeBGM\t10" alone would also be found inside "volumeBGM\t100".
        EXPECT_NE(FileText(dir).find(std::string(change.line) + "\r\n"), std::string::npos)
            << change.line;
    }
}

TEST(ConfigSnapshot, CancelRestoresEachSettingAndLeavesTheFile) {
    for (const Change& change : kChanges) {
        const test::TempDir dir;
        Parameters settings(dir.path() + "/", DesktopMetrics{1920, 1080});
        ASSERT_TRUE(settings.Save());
        const std::string before = FileText(dir);
        const ConfigSnapshot opened(settings);
        change.apply(settings);
        opened.Restore(settings);
        // Restore writes nothing by itself, and saving after it gives the same bytes as before the
        // change.
        EXPECT_EQ(FileText(dir), before) << change.line;
        ASSERT_TRUE(settings.Save());
        EXPECT_EQ(FileText(dir), before) << change.line;
    }
}

TEST(ConfigSnapshot, CancelKeepsUnsavedSettingsFromElsewhere) {
    const test::TempDir dir;
    Parameters settings(dir.path() + "/", DesktopMetrics{1920, 1080});
    ASSERT_TRUE(settings.Save());
    // A field changed outside the dialog before it opened: Restore leaves it at 321, while the
    // volume goes back to the 50 it held when the snapshot was taken.
    settings.windowXpos = 321;  // moved window, not yet saved
    const ConfigSnapshot opened(settings);
    settings.SetVolumeBGM(1);
    opened.Restore(settings);
    EXPECT_EQ(settings.windowXpos, 321);
    EXPECT_EQ(settings.GetVolumeBGM(), 50);
}

TEST(ConfigSnapshot, SliderValues) {
    struct Case {
        i32 offset, value;
    };
    // The cases fit half the offset beyond 11, held to 0..100: 13 gives 1, 111 gives (111 - 11) /
    // 2 = 50, 210 gives 99 and 211 reaches 100.
    for (const Case c : {Case{-40, 0}, Case{0, 0}, Case{11, 0}, Case{13, 1}, Case{111, 50},
                         Case{210, 99}, Case{211, 100}, Case{500, 100}})
        EXPECT_EQ(SliderValue(c.offset), c.value) << c.offset;
}

}  // namespace
}  // namespace vosk
