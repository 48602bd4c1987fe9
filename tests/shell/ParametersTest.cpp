// The settings object over "sysparams.txt": defaults, window placement, the file round trip,
// voice switches, the quick-save cycle and the script override of screen effects.
#include "shell/Parameters.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DebugLog.h"
#include "core/Variable.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// A 1280x1024 screen with a classic window frame: the framed window fits.
const DesktopMetrics kLargeDesktop{1280, 1024, 4, 4, 19};
// 1024x768: the framed window is wider than the screen.
const DesktopMetrics kSmallDesktop{1024, 768, 4, 4, 19};

// Splits the bytes at each CRLF and each line at its first tab, so a value keeps any later tabs. A
// line with no tab is dropped, a repeated key keeps its last value, and a last line without CRLF
// runs to the end of the text. For "a\tb\r\nc" the result is {a: b}. After the last line, start =
// end + 2 passes the text's size, which ends the loop.
std::map<std::string, std::string> ParseFile(const std::vector<u8>& bytes) {
    std::map<std::string, std::string> entries;
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) entries[line.substr(0, tab)] = line.substr(tab + 1);
        start = end + 2;
    }
    return entries;
}

// The file that a save writes for untouched settings on kLargeDesktop. It has 50 keys, switches
// written as 0 or 1, and window entries equal to that desktop's default placement. The message
// fill colour checked in the defaults test has no key here, so a save leaves it out.
const std::map<std::string, std::string> kDefaultFile = {
    {"messageSpeedTBR", "16"},
    {"messageSpeedRead", "16"},
    {"messageSpeedAutoPlay", "12"},
    {"fontname", "Merriweather TS"},
    {"playMode", "1"},
    {"screenMode", "0"},
    {"screenEffect", "1"},
    {"animation", "1"},
    {"shadow", "1"},
    {"skipShowing", "1"},
    {"backlogVoicePlayback", "1"},
    {"stopVoiceAtNext", "0"},
    {"progressInBackground", "0"},
    {"volumeBGM", "50"},
    {"volumeVoice", "50"},
    {"volumeSE", "50"},
    {"muteBGM", "0"},
    {"muteVoice", "0"},
    {"muteSE", "0"},
    {"quickSaveFileNumber", "1"},
    {"lastSavePageNumber", "0"},
    {"fullScreenMode", "-1"},
    {"setWindowPriority", "0"},
    {"autoSaveCycle", "200"},
    {"autoSaveBacklogLimit", "100"},
    {"bgCacheCount", "3"},
    {"stCacheCount", "10"},
    {"effectDrawInterval", "10"},
    {"transitionDrawInterval", "5"},
    {"scrollDrawInterval", "2"},
    {"shakeDrawInterval", "3"},
    {"joystickUsage", "1"},
    {"bltOnce", "1"},
    {"cursorControl", "0"},
    {"cls", "0"},
    {"stretchAcc", "1"},
    {"stretchAA", "1"},
    {"windowXpos", "124"},
    {"windowYpos", "178"},
    {"windowWidth", "1032"},
    {"windowHeight", "667"},
    {"windowMode", "0"},
    {"tav", "1"},
    {"kes", "1"},
    {"yrs", "1"},
    {"mor", "1"},
    {"que", "1"},
    {"suv", "1"},
    {"har", "1"},
    {"etc", "1"},
};

// Each test gets its own temporary folder and variable store. An object made by Open is a local of
// the test body, so it is destroyed, and saves, while the folder still exists.
class ParametersTest : public ::testing::Test {
  protected:
    // The folder is passed with its trailing slash, and GetFilePath then reads it followed
    // directly by "sysparams.txt".
    std::unique_ptr<Parameters> Open(const DesktopMetrics& desktop = kLargeDesktop) {
        return std::make_unique<Parameters>(dir.path() + "/", desktop, &variables);
    }
    // Rereads the file on each call, so a check made after a write sees what is on disk at that
    // moment.
    std::map<std::string, std::string> File() const { return ParseFile(dir.Read("sysparams.txt")); }
    void WriteFile(const std::string& text) const { dir.Write("sysparams.txt", text); }

    test::TempDir dir;
    Variable variables;
};

// No file exists yet, so each getter shows its built-in default for the large desktop. The stream
// names the voice switch that failed.
TEST_F(ParametersTest, WithoutAFileEveryKeyTakesItsDefault) {
    auto p = Open();
    EXPECT_EQ(p->GetMessageSpeedTBR(), 16);
    EXPECT_EQ(p->GetMessageSpeedRead(), 16);
    EXPECT_EQ(p->GetMessageSpeedAutoPlay(), 12);
    EXPECT_EQ(p->GetFontName(), "Merriweather TS");
    EXPECT_TRUE(p->GetPlayMode());
    EXPECT_EQ(p->GetScreenMode(), 0);
    EXPECT_TRUE(p->GetScreenEffect());
    EXPECT_TRUE(p->GetAnimation());
    EXPECT_TRUE(p->GetShadow());
    EXPECT_TRUE(p->GetSkipShowing());
    EXPECT_TRUE(p->GetBacklogVoicePlayback());
    EXPECT_FALSE(p->GetStopVoiceAtNext());
    EXPECT_FALSE(p->GetProgressInBackground());
    EXPECT_EQ(p->GetVolumeBGM(), 50);
    EXPECT_EQ(p->GetVolumeVoice(), 50);
    EXPECT_EQ(p->GetVolumeSE(), 50);
    EXPECT_FALSE(p->GetMuteBGM());
    EXPECT_FALSE(p->GetMuteVoice());
    EXPECT_FALSE(p->GetMuteSE());
    EXPECT_EQ(p->GetQuickSaveFileNumber(), 1);
    EXPECT_EQ(p->GetLastSavePageNumber(), 0);
    EXPECT_EQ(p->GetFullScreenMode(), -1);
    EXPECT_FALSE(p->GetSetWindowPriority());
    EXPECT_EQ(p->GetAutoSaveCycle(), 200);
    EXPECT_EQ(p->GetAutoSaveBacklogLimit(), 100);
    EXPECT_EQ(p->GetBgCacheCount(), 3);
    EXPECT_EQ(p->GetStCacheCount(), 10);
    EXPECT_EQ(p->GetEffectDrawInterval(), 10);
    EXPECT_EQ(p->GetTransitionDrawInterval(), 5);
    EXPECT_EQ(p->GetScrollDrawInterval(), 2);
    EXPECT_EQ(p->GetShakeDrawInterval(), 3);
    EXPECT_EQ(p->GetMessageFillColor(), 0x805F5F6Eu);
    EXPECT_TRUE(p->GetJoystickUsage());
    EXPECT_TRUE(p->GetBltOnce());
    EXPECT_FALSE(p->GetCursorControl());
    EXPECT_FALSE(p->GetCls());
    EXPECT_TRUE(p->GetStretchAcc());
    EXPECT_TRUE(p->GetStretchAA());
    for (const char* name : Parameters::kVoiceSwitchNames) EXPECT_TRUE(p->GetFlag(name)) << name;
}

TEST_F(ParametersTest, FirstSaveWritesAllFiftyKeys) {
    auto p = Open();
    ASSERT_TRUE(p->Save());
    EXPECT_EQ(File(), kDefaultFile);
    EXPECT_EQ(p->GetFilePath(), dir.path() + "/sysparams.txt");
}

// Traced numbers: the client area is 1024x640, so the framed window is 1024 + 2*4 = 1032 wide and
// 640 + 2*4 + 19 = 667 high. On 1280x1024 it fits and is centred at (1280-1032)/2 = 124 and
// (1024-667)/2 = 178, truncated. On 1024x768 it is too wide, so it is halved to 516x333, centred
// at 254, 217, with mode 3. A window exactly as wide as the screen still fits.
TEST(DefaultWindowPlacement, CentredOrHalvedWhenTooLarge) {
    struct Case {
        DesktopMetrics desktop;
        WindowPlacement expected;
    };
    // In the last case the width 1030 fits, but 640 + 6 + 23 = 669 exceeds 660. The window is
    // therefore halved to 515x334 and centred at 257, 163.
    const Case cases[] = {
        {kLargeDesktop, {124, 178, 1032, 667, 0}},
        {kSmallDesktop, {254, 217, 516, 333, 3}},
        // Frame sizes not known: the classic frame does not fit either.
        {{1024, 768}, {254, 217, 516, 333, 3}},
        {{1024, 700, 0, 0, 0}, {0, 30, 1024, 640, 0}},
        {{1030, 660, 3, 3, 23}, {257, 163, 515, 334, 3}},  // fits in width, not in height
    };
    for (const Case& c : cases) {
        const WindowPlacement got = DefaultWindowPlacement(c.desktop);
        EXPECT_EQ(got.x, c.expected.x) << c.desktop.screenWidth;
        EXPECT_EQ(got.y, c.expected.y) << c.desktop.screenWidth;
        EXPECT_EQ(got.width, c.expected.width) << c.desktop.screenWidth;
        EXPECT_EQ(got.height, c.expected.height) << c.desktop.screenWidth;
        EXPECT_EQ(got.mode, c.expected.mode) << c.desktop.screenWidth;
    }
}

// With no file, the constructor takes the placement computed for the desktop it is given, matching
// the halved 1024x768 case.
TEST_F(ParametersTest, SmallScreenDefaultsToHalfSizeMaximised) {
    auto p = Open(kSmallDesktop);
    EXPECT_EQ(p->windowXpos, 254);
    EXPECT_EQ(p->windowYpos, 217);
    EXPECT_EQ(p->windowWidth, 516);
    EXPECT_EQ(p->windowHeight, 333);
    EXPECT_EQ(p->windowMode, 3);
}

// The inner block ends the first object's life, and the save made by its destructor is what the
// second Open reads; no Save is called. A negative x position survives, and switching "kes" off
// leaves "tav" at its default.
TEST_F(ParametersTest, SaveAndLoadRoundTrip) {
    {
        auto p = Open();
        p->SetMessageSpeedTBR(3);
        p->SetMessageSpeedRead(4);
        p->SetMessageSpeedAutoPlay(5);
        p->SetFontName("Other Face");
        p->SetPlayMode(false);
        p->SetScreenEffect(false);
        p->SetAnimation(false);
        p->SetShadow(false);
        p->SetSkipShowing(false);
        p->SetBacklogVoicePlayback(false);
        p->SetStopVoiceAtNext(true);
        p->SetProgressInBackground(true);
        p->SetVolumeBGM(10);
        p->SetVolumeVoice(20);
        p->SetVolumeSE(30);
        p->SetMuteBGM(true);
        p->SetMuteVoice(true);
        p->SetMuteSE(true);
        p->SetCls(true);
        p->SetStretchAcc(false);
        p->SetStretchAA(false);
        EXPECT_TRUE(p->SetFlag("kes", false));
        p->windowXpos = -7;
        p->windowYpos = 8;
        p->windowWidth = 900;
        p->windowHeight = 600;
        p->windowMode = 2;
        EXPECT_TRUE(p->SetLastSavePageNumber(6));
        EXPECT_TRUE(p->SetScreenMode(2));
    }
    auto p = Open();
    EXPECT_EQ(p->GetMessageSpeedTBR(), 3);
    EXPECT_EQ(p->GetMessageSpeedRead(), 4);
    EXPECT_EQ(p->GetMessageSpeedAutoPlay(), 5);
    EXPECT_EQ(p->GetFontName(), "Other Face");
    EXPECT_FALSE(p->GetPlayMode());
    EXPECT_EQ(p->GetScreenMode(), 2);
    EXPECT_FALSE(p->GetScreenEffect());
    EXPECT_FALSE(p->GetAnimation());
    EXPECT_FALSE(p->GetShadow());
    EXPECT_FALSE(p->GetSkipShowing());
    EXPECT_FALSE(p->GetBacklogVoicePlayback());
    EXPECT_TRUE(p->GetStopVoiceAtNext());
    EXPECT_TRUE(p->GetProgressInBackground());
    EXPECT_EQ(p->GetVolumeBGM(), 10);
    EXPECT_EQ(p->GetVolumeVoice(), 20);
    EXPECT_EQ(p->GetVolumeSE(), 30);
    EXPECT_TRUE(p->GetMuteBGM());
    EXPECT_TRUE(p->GetMuteVoice());
    EXPECT_TRUE(p->GetMuteSE());
    EXPECT_TRUE(p->GetCls());
    EXPECT_FALSE(p->GetStretchAcc());
    EXPECT_FALSE(p->GetStretchAA());
    EXPECT_FALSE(p->GetFlag("kes"));
    EXPECT_TRUE(p->GetFlag("tav"));
    EXPECT_EQ(p->GetLastSavePageNumber(), 6);
    EXPECT_EQ(p->windowXpos, -7);
    EXPECT_EQ(p->windowYpos, 8);
    EXPECT_EQ(p->windowWidth, 900);
    EXPECT_EQ(p->windowHeight, 600);
    EXPECT_EQ(p->windowMode, 2);
}

// Values are read as the store's accessors read them; settings without a setter change through
// the file. Only numbers with a documented range are brought into it.
TEST_F(ParametersTest, FileValuesAreTakenAsTheyStand) {
    // The last line has no CRLF and its value holds a tab, so it must be read to the end and split
    // only at the first tab. Traces: 500 is clamped to 100 and "abc" reads as 0. "yes" reads as
    // false while "2" reads as true. fullScreenMode has no range, so 7 stays. -4 is raised to 1.
    // The unknown key is carried through the save.
    WriteFile(
        "volumeBGM\t500\r\nvolumeSE\tabc\r\nmuteBGM\tyes\r\nmuteSE\t2\r\nfullScreenMode\t7\r\n"
        "bgCacheCount\t-4\r\nsetWindowPriority\t1\r\nunknownKey\tkept\r\netc\t0\r\nfontname\t"
        "A Font\twith tab");
    auto p = Open();
    EXPECT_EQ(p->GetVolumeBGM(), 100) << "volumes are clamped into 0..100";
    EXPECT_EQ(p->GetVolumeSE(), 0);
    EXPECT_FALSE(p->GetMuteBGM());
    EXPECT_TRUE(p->GetMuteSE());
    EXPECT_EQ(p->GetFullScreenMode(), 7);
    EXPECT_EQ(p->GetBgCacheCount(), 1) << "a cache holds at least one picture";
    EXPECT_TRUE(p->GetSetWindowPriority());
    EXPECT_FALSE(p->GetFlag("etc"));
    EXPECT_EQ(p->GetFontName(), "A Font\twith tab");
    ASSERT_TRUE(p->Save());
    EXPECT_EQ(File().at("unknownKey"), "kept");
    // The 50 known keys plus unknownKey.
    EXPECT_EQ(File().size(), 51u);
}

// A name that is not a voice switch reads whatever "etc" holds, here false. SetFlag refuses such a
// name by returning false and adds no key, so "zz" does not reach the file. A known switch such as
// "tav" keeps its own value.
TEST_F(ParametersTest, VoiceSwitchesFallBackToEtc) {
    auto p = Open();
    EXPECT_TRUE(p->SetFlag("etc", false));
    EXPECT_FALSE(p->GetFlag("zz"));
    EXPECT_FALSE(p->GetFlagByName(""));
    EXPECT_TRUE(p->GetFlag("tav"));
    EXPECT_FALSE(p->SetFlag("zz", true));
    EXPECT_FALSE(p->GetFlag("zz"));
    EXPECT_FALSE(p->GetFlag("etc"));
    ASSERT_TRUE(p->Save());
    EXPECT_EQ(File().count("zz"), 0u);
    EXPECT_EQ(File().at("etc"), "0");
}

// NextQuickSaveFileNumber advances the number and writes the file at once, since the file is
// checked with no Save. 8 goes to 9 and 9 wraps round to 1.
TEST_F(ParametersTest, QuickSaveNumbersCycleFromOneToNine) {
    // A number outside 1..9 is read as 1, so the next quick save goes to 2.
    const std::pair<const char*, i32> cases[] = {{"1", 2},  {"8", 9},          {"9", 1},
                                                 {"0", 2},  {"2147483647", 2}, {"-5", 2},
                                                 {"11", 2}, {"10", 2}};
    // The same folder is reused: WriteFile replaces the file each round, and the previous round's
    // object has already been destroyed.
    for (const auto& [stored, next] : cases) {
        WriteFile(std::string("quickSaveFileNumber\t") + stored + "\r\n");
        auto p = Open();
        EXPECT_TRUE(p->NextQuickSaveFileNumber()) << stored;
        EXPECT_EQ(p->GetQuickSaveFileNumber(), next) << stored;
        EXPECT_EQ(File().at("quickSaveFileNumber"), std::to_string(next)) << stored;
    }
    // Loading alone turns 0 into 1 without advancing it.
    WriteFile("quickSaveFileNumber\t0\r\n");
    EXPECT_EQ(Open()->GetQuickSaveFileNumber(), 1);
}

// Outside their documented ranges: a quick-save number is taken as 1 (past 9 it would name the
// player's own panel slots), the others are clamped (a draw interval to 0..100 ticks); values
// inside stay as they are.
TEST_F(ParametersTest, NumbersOutsideTheirRangesAreBroughtIn) {
    // A pointer to a const getter lets one table cover several settings. Traces: screenMode 7
    // gives 2 and -1 gives 0. A volume of -2147483648 gives 0. A cache count of 0 gives 1 and
    // 2147483647 gives 100. An interval of 10^20, beyond i32, still ends at 100 rather than
    // wrapping.
    struct Case {
        const char* line;
        i32 (Parameters::*get)() const;
        i32 expected;
    };
    const Case cases[] = {
        {"screenMode\t7", &Parameters::GetScreenMode, 2},
        {"screenMode\t-1", &Parameters::GetScreenMode, 0},
        {"screenMode\t2", &Parameters::GetScreenMode, 2},
        {"volumeVoice\t-2147483648", &Parameters::GetVolumeVoice, 0},
        {"volumeSE\t101", &Parameters::GetVolumeSE, 100},
        {"volumeSE\t37", &Parameters::GetVolumeSE, 37},
        {"stCacheCount\t0", &Parameters::GetStCacheCount, 1},
        {"stCacheCount\t2147483647", &Parameters::GetStCacheCount, 100},
        {"bgCacheCount\t5", &Parameters::GetBgCacheCount, 5},
        // A step waits for its interval, so a huge one would hold a transition for ever.
        {"transitionDrawInterval\t2147483647", &Parameters::GetTransitionDrawInterval, 100},
        {"transitionDrawInterval\t100000000000000000000", &Parameters::GetTransitionDrawInterval,
         100},
        {"effectDrawInterval\t101", &Parameters::GetEffectDrawInterval, 100},
        {"scrollDrawInterval\t-3", &Parameters::GetScrollDrawInterval, 0},
        {"shakeDrawInterval\t99999", &Parameters::GetShakeDrawInterval, 100},
        {"shakeDrawInterval\t0", &Parameters::GetShakeDrawInterval, 0},
        {"effectDrawInterval\t100", &Parameters::GetEffectDrawInterval, 100},
    };
    for (const Case& c : cases) {
        WriteFile(std::string(c.line) + "\r\n");
        // The temporary made by Open is destroyed at the end of this statement, before the next
        // case rewrites the file.
        EXPECT_EQ(((*Open()).*c.get)(), c.expected) << c.line;
    }
    // A quick-save number is not clamped to the nearer end: 11 gives 1, not 9.
    for (const char* stored : {"11", "2147483647", "-5", "-2147483648"}) {
        WriteFile(std::string("quickSaveFileNumber\t") + stored + "\r\n");
        EXPECT_EQ(Open()->GetQuickSaveFileNumber(), 1) << stored;
    }
}

// When set, "_screenEffect" decides instead of the setting. "0" turns effects off over a true
// setting, "5" turns them on over a false one, and "abc" reads as 0, so off. IsEnabledByVariable,
// given the name without the underscore, must agree with the getter.
TEST_F(ParametersTest, ScriptVariableOverridesScreenEffects) {
    auto p = Open();
    struct Case {
        const char* variable;  // empty: absent
        bool setting;
        bool expected;
    };
    const Case cases[] = {
        {"", true, true},   {"", false, false},   {"0", true, false},
        {"5", false, true}, {"abc", true, false},
    };
    for (const Case& c : cases) {
        variables.Set("_screenEffect", c.variable, false);
        p->SetScreenEffect(c.setting);
        EXPECT_EQ(p->GetScreenEffect(), c.expected) << c.variable << " " << c.setting;
        EXPECT_EQ(IsEnabledByVariable(variables, "screenEffect", c.setting), c.expected);
    }
    // With a null store there is nothing to override, so the setting alone decides.
    Parameters unhooked(dir.path(), kLargeDesktop, nullptr);
    unhooked.SetScreenEffect(true);
    EXPECT_TRUE(unhooked.GetScreenEffect());
}

// No Save is called: the temporary's destruction at the end of the statement writes the file.
TEST_F(ParametersTest, DestructionSavesTheSettings) {
    Open()->SetVolumeVoice(77);
    EXPECT_EQ(File().at("volumeVoice"), "77");
}

// A save that cannot be written reports false and leaves the previous file whole.
TEST_F(ParametersTest, FailedSaveLeavesTheOldFile) {
    WriteFile("volumeBGM\t40\r\n");
    auto p = Open();
    // 8192 characters make the file larger than the 1024-byte limit applied below.
    p->SetFontName(std::string(8192, 'f'));
    bool ok = true;
    ASSERT_TRUE(test::WithFileSizeLimit(1024, [&] { ok = p->Save(); }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(dir.Read("sysparams.txt"), std::vector<u8>({'v', 'o', 'l', 'u', 'm', 'e', 'B', 'G',
                                                          'M', '\t', '4', '0', '\r', '\n'}));
    // The name is short again before the object is destroyed, so the save made then writes a small
    // file.
    p->SetFontName("short");
}

// Saving at exit and numbers brought into range have nobody to tell but the log: a line on the
// debug output (standard error in the program) and in "log.txt".
TEST_F(ParametersTest, UnwritableSettingsAndOutOfRangeNumbersLeaveALogLine) {
    // Debug lines are captured in memory and the log file is pointed into the temporary folder,
    // and both are put back afterwards. The stored 11 is logged while loading. SaveOrReport turns
    // the failed write into a log line that carries the system's error text.
    std::vector<std::string> lines;
    SetDebugOutput([&](const std::string& line) { lines.push_back(line); });
    SetDebugLogPath(dir.path() + "/log.txt");
    WriteFile("quickSaveFileNumber\t11\r\n");
    auto p = Open();
    p->SetFontName(std::string(8192, 'f'));
    ASSERT_TRUE(test::WithFileSizeLimit(1024, [&] { p->SaveOrReport(); }));
    p->SetFontName("short");
    // Destroying p here keeps its exit save inside the capture.
    p.reset();
    SetDebugOutput(nullptr);
    SetDebugLogPath("log.txt");
    const auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("quickSaveFileNumber 11 is outside 1..9; taken as 1"));
    EXPECT_TRUE(has("the settings cannot be written to " + dir.path() +
                    "/sysparams.txt (a write failed: File too large)"));
    const std::vector<u8> log = dir.Read("log.txt");
    EXPECT_NE(std::string(log.begin(), log.end()).find("cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace vosk
