/*
 * Tests the system configuration panel by sending it mouse and key events inside a PanelWorld
 * fixture. Each test then checks the shared settings, the saved settings file, the scene's event
 * log and single pixels of the panel's picture. Open fades every panel fully in before any input
 * reaches it. Solid-colour pictures for the base, knob and check mark let one pixel sample tell
 * which of them is drawn at a spot. Switches and sliders change settings live. OK saves the
 * settings and tells the scene, while Escape, Cancel and a right click put back the values the
 * panel changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/VirtualKeys.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/SystemMenuConfig.h"

namespace vosk {
namespace {

using uitest::ColourNear;
using uitest::PixelAt;
using S = SystemParameters;

// Three distinct solid colours, so one sampled pixel tells whether the check mark, the knob or the
// bare base is on top there.
constexpr u32 kCheck = 0xFF00FF00;
constexpr u32 kKnob = 0xFFFF00FF;
constexpr u32 kBase = 0xFF203040;

class SystemMenuConfigTest : public ::testing::Test {
  protected:
    SystemMenuConfigTest() {
        // Each picture name maps to a solid picture of the given width, height and colour. The
        // base covers the whole 1024 by 640 panel.
        world_.pictures = {{"configBase.png", {1024, 640, kBase}},
                           {"knob.png", {10, 10, kKnob}},
                           {"checkmark.png", {12, 12, kCheck}},
                           {"circle.png", {6, 6, 0xFFFFFFFF}}};
        // FontIndex counts into this list. Index 1 is Merriweather TS, the face the OK test
        // expects back from the file when no font is chosen.
        world_.families = {"Alpha Serif", "Merriweather TS", "Zeta Sans"};
        // Writes the starting settings, so FileText has a file to compare against and a fresh
        // Parameters can read it back.
        EXPECT_TRUE(world_.settings.Save());
    }

    // Runs the opening fade to its end before returning, so the first click meets a fully shown
    // panel rather than one still fading in.
    std::unique_ptr<SystemMenuConfig> Open() {
        auto panel = std::make_unique<SystemMenuConfig>(world_.Env());
        world_.RunFade(*panel, panel->Fade(), true);
        return panel;
    }

    // Moves onto the point, presses, then releases. The third argument is the button state and the
    // fourth marks a pointer move, as the slider tests show with a held move passed as (1, 1).
    static void Click(SystemMenuConfig& panel, int x, int y) {
        panel.OnMouse(x, y, 0, 1);
        panel.OnMouse(x, y, 1, 0);
        panel.OnMouse(x, y, 0, 0);
    }

    // Reads the settings file raw, as bytes turned into text, so tests can compare it whole or
    // search it for a tab-separated entry.
    std::string FileText() const {
        const std::vector<u8> bytes = world_.dir.Read(Parameters::kFileName);
        return std::string(bytes.begin(), bytes.end());
    }

    uitest::PanelWorld world_;
};

// One click on each switch-like control and what it changed.
struct Toggle {
    int x, y;
    // Reads, from the shared settings, the value one click should flip.
    std::function<bool(const S&)> read;
    i32 markX, markY;  // where its check mark goes (0: none)
};

// Each mark is sampled 5 pixels in from its top-left, which falls inside the 12 by 12 check-mark
// picture.
const Toggle kToggles[] = {
    {500, 210, [](const S& s) { return s.GetSkipShowing(); }, 415, 197},
    {500, 250, [](const S& s) { return s.GetScreenEffect(); }, 415, 240},
    {500, 300, [](const S& s) { return s.GetShadow(); }, 415, 284},
    {500, 340, [](const S& s) { return s.GetAnimation(); }, 415, 324},
    {500, 430, [](const S& s) { return s.GetBacklogVoicePlayback(); }, 415, 413},
    {500, 480, [](const S& s) { return s.GetStopVoiceAtNext(); }, 415, 468},
    {500, 570, [](const S& s) { return s.GetProgressInBackground(); }, 415, 561},
    {800, 80, [](const S& s) { return s.GetMuteBGM(); }, 781, 62},
    {800, 150, [](const S& s) { return s.GetMuteVoice(); }, 781, 138},
    {800, 230, [](const S& s) { return s.GetMuteSE(); }, 781, 210},
    {700, 380, [](const S& s) { return s.GetFlag("tav"); }, 671, 374},
    {800, 380, [](const S& s) { return s.GetFlag("kes"); }, 792, 374},
    {700, 420, [](const S& s) { return s.GetFlag("yrs"); }, 671, 411},
    {800, 420, [](const S& s) { return s.GetFlag("mor"); }, 792, 411},
    {700, 460, [](const S& s) { return s.GetFlag("que"); }, 671, 448},
    {800, 460, [](const S& s) { return s.GetFlag("suv"); }, 792, 448},
    {700, 500, [](const S& s) { return s.GetFlag("har"); }, 671, 485},
    {800, 500, [](const S& s) { return s.GetFlag("etc"); }, 792, 485},
};

// Each switch gets a fresh panel that is opened, clicked, escaped and faded out. An unchanged file
// and an empty scene log show that cancelling neither saves nor notifies.
TEST_F(SystemMenuConfigTest, EachSwitchFlipsItsSettingAndItsMarkLiveEscapePutsThemBack) {
    const std::string fileBefore = FileText();
    for (const Toggle& t : kToggles) {
        auto panel = Open();
        const bool before = t.read(world_.settings);
        // Samples the picture anew on each call, so it sees the redraw that follows the click.
        const auto marked = [&] {
            return ColourNear(PixelAt(panel->Picture(), t.markX + 5, t.markY + 5), kCheck);
        };
        EXPECT_EQ(marked(), before) << t.x << "," << t.y;
        Click(*panel, t.x, t.y);
        EXPECT_EQ(t.read(world_.settings), !before) << t.x << "," << t.y;
        EXPECT_EQ(marked(), !before) << t.x << "," << t.y;
        // Escape reverts at once, unlike a right click, which waits for the closing fade.
        EXPECT_TRUE(panel->OnKey(kVkEscape, 0));
        EXPECT_EQ(t.read(world_.settings), before) << "Esc reverts " << t.x << "," << t.y;
        // The panel counts as finished only after its closing fade has run to the end.
        world_.RunFade(*panel, panel->Fade(), false);
        EXPECT_TRUE(panel->IsFinished());
    }
    EXPECT_EQ(FileText(), fileBefore) << "cancel leaves the file alone";
    EXPECT_TRUE(world_.scene.log.empty());
}

TEST_F(SystemMenuConfigTest, RadiosSetPlayModeAndThePendingScreenMode) {
    auto panel = Open();
    // The radio at y 580 clears play mode and draws its mark at 141,573. The one at 545 sets play
    // mode again.
    Click(*panel, 180, 580);
    EXPECT_FALSE(world_.settings.GetPlayMode());
    EXPECT_TRUE(ColourNear(PixelAt(panel->Picture(), 141, 573), kCheck));
    Click(*panel, 180, 545);
    EXPECT_TRUE(world_.settings.GetPlayMode());
    // The screen-mode switch only records a pending choice; the display keeps its mode until OK.
    Click(*panel, 500, 80);
    EXPECT_TRUE(panel->PendingFullScreen());
    EXPECT_EQ(world_.screenSwitches, 0) << "the screen switches on OK only";
}

// The release must not change what the last move set, and the knob must be drawn where KnobPlace
// puts that value.
TEST_F(SystemMenuConfigTest, SlidersFollowTheDragAndClampPastTheirEnds) {
    struct Case {
        int code, startX, y, toX;
        std::function<i32(const S&)> read;
        i32 value;
    };
    // A value sits 11 pixels right of the left end, 2 pixels a unit. Code 1 dragged to 133+11+100
    // gives 100/2 = 50, and code 17 dragged to 669+11+40 gives 20. Targets at -400, 0 or 2000
    // clamp to 0 or 100.
    const Case cases[] = {
        {1, 200, 110, 133 + 11 + 100, [](const S& s) { return s.GetMessageSpeedTBR(); }, 50},
        {2, 200, 190, -400, [](const S& s) { return s.GetMessageSpeedRead(); }, 0},
        {3, 200, 260, 2000, [](const S& s) { return s.GetMessageSpeedAutoPlay(); }, 100},
        {17, 700, 110, 669 + 11 + 40, [](const S& s) { return s.GetVolumeBGM(); }, 20},
        {18, 700, 190, 669 + 11 + 200, [](const S& s) { return s.GetVolumeVoice(); }, 100},
        {19, 700, 260, 0, [](const S& s) { return s.GetVolumeSE(); }, 0},
    };
    auto panel = Open();
    for (const Case& c : cases) {
        panel->OnMouse(c.startX, c.y, 0, 1);
        panel->OnMouse(c.startX, c.y, 1, 0);
        EXPECT_TRUE(panel->Dragging()) << c.code;
        // The press captures the pointer, so moves far below the slider's row still reach it. The
        // release frees it again.
        EXPECT_TRUE(world_.captured) << c.code;
        // The pointer need not stay on the slider's row.
        panel->OnMouse(c.toX, c.y + 250, 1, 1);
        EXPECT_EQ(c.read(world_.settings), c.value) << c.code << " follows the drag";
        panel->OnMouse(c.toX, c.y + 250, 0, 0);
        EXPECT_FALSE(panel->Dragging()) << c.code;
        EXPECT_FALSE(world_.captured) << c.code;
        EXPECT_EQ(c.read(world_.settings), c.value) << c.code;
        // Gives the knob's top-left for a slider code and value. The sample 5 pixels in lands
        // inside the 10 by 10 knob.
        const Point knob = SystemMenuConfig::KnobPlace(c.code, c.value);
        EXPECT_TRUE(ColourNear(PixelAt(panel->Picture(), knob.x + 5, knob.y + 5), kKnob))
            << c.code << " knob drawn at its value";
    }
}

// Pressing a slider takes hold of its knob and changes nothing yet; the next move, or the release
// when the pointer did not move, sets the value under the pointer.
TEST_F(SystemMenuConfigTest, APressOnASliderOnlyTakesHoldTheMoveOrReleaseSetsIt) {
    struct Case {
        int code, left, y;  // the left of its hit range and a row on it
        std::function<i32(const S&)> read;
    };
    const Case cases[] = {
        {1, 133, 110, [](const S& s) { return s.GetMessageSpeedTBR(); }},
        {2, 133, 190, [](const S& s) { return s.GetMessageSpeedRead(); }},
        {3, 133, 260, [](const S& s) { return s.GetMessageSpeedAutoPlay(); }},
        {17, 669, 110, [](const S& s) { return s.GetVolumeBGM(); }},
        {18, 669, 190, [](const S& s) { return s.GetVolumeVoice(); }},
        {19, 669, 260, [](const S& s) { return s.GetVolumeSE(); }},
    };
    auto panel = Open();
    for (const Case& c : cases) {
        // Each slider is set twice, first by a release alone and then by a move. The second round
        // starts from the first round's 37, so its target is 63.
        for (const bool moved : {false, true}) {
            const i32 before = c.read(world_.settings);
            // The target is always different from the current value, so a press that set the value
            // would be caught. For code 1 and target 37, x = 133 + 11 + 74 = 218.
            const i32 target = before == 37 ? 63 : 37;
            const int x = c.left + 11 + 2 * target;
            panel->OnMouse(x, c.y, 0, 1);
            panel->OnMouse(x, c.y, 1, 0);
            EXPECT_TRUE(panel->Dragging()) << c.code;
            EXPECT_EQ(c.read(world_.settings), before) << c.code << ": the press sets nothing";
            if (moved) {
                panel->OnMouse(x, c.y, 1, 1);
                EXPECT_EQ(c.read(world_.settings), target) << c.code << ": the move sets it";
            }
            panel->OnMouse(x, c.y, 0, 0);
            EXPECT_FALSE(panel->Dragging()) << c.code;
            EXPECT_EQ(c.read(world_.settings), target) << c.code << " moved " << moved;
        }
    }
}

TEST_F(SystemMenuConfigTest, OkSavesTheSettingsFileAndTellsTheScene) {
    auto panel = Open();
    Click(*panel, 500, 300);  // shadow
    const bool shadow = world_.settings.GetShadow();
    Click(*panel, 800, 380);  // "kes"
    // A press at 200 and a release at 133+11+60 with no move between them sets the speed from the
    // release point: 60/2 = 30.
    panel->OnMouse(200, 110, 1, 0);
    panel->OnMouse(133 + 11 + 60, 110, 0, 0);
    // The OK button. It starts the closing fade and saves in the same click.
    Click(*panel, 700, 560);
    EXPECT_EQ(panel->Fade().state(), PanelFade::State::Closing);
    // A fresh Parameters reads the file back from disk, proving the values were written there and
    // are not just held in memory.
    Parameters reread(world_.dir.path() + "/", DesktopMetrics{1920, 1080}, &world_.game);
    EXPECT_EQ(reread.GetShadow(), shadow);
    EXPECT_FALSE(reread.GetFlag("kes"));
    EXPECT_EQ(reread.GetMessageSpeedTBR(), 30);
    EXPECT_EQ(reread.GetFontName(), "Merriweather TS");
    // "config:0" reports no screen-mode change, compare "config:1" when the mode switches, and
    // "volumes" follows it.
    EXPECT_EQ(world_.scene.log, (std::vector<std::string>{"config:0", "volumes"}));
    EXPECT_EQ(world_.screenSwitches, 0);
}

TEST_F(SystemMenuConfigTest, OkWithAChangedScreenModeSwitchesTheDisplayAndStoresTheMode) {
    auto panel = Open();
    Click(*panel, 500, 80);
    // Return acts as OK. With the pending full-screen choice, OK switches the display once and
    // stores mode 1.
    EXPECT_TRUE(panel->OnKey(kVkReturn, 0));
    EXPECT_EQ(world_.screenSwitches, 1);
    EXPECT_TRUE(world_.fullScreen);
    EXPECT_EQ(world_.settings.GetScreenMode(), 1);
    // The file stores each setting as a name, a tab and its value.
    EXPECT_NE(FileText().find("screenMode\t1"), std::string::npos);
    EXPECT_EQ(world_.scene.log, (std::vector<std::string>{"config:1", "volumes"}));
}

TEST_F(SystemMenuConfigTest, CancelKeepsSettingsThePanelNeverTouched) {
    // This change is made before the panel opens and is never saved, so Cancel must leave it as it
    // is rather than reload the file.
    world_.settings.SetStretchAA(!world_.settings.GetStretchAA());
    const bool unsaved = world_.settings.GetStretchAA();
    const i32 volume = world_.settings.GetVolumeSE();
    auto panel = Open();
    // A release at 669+11 with no move sets SE volume to 0, the left end.
    panel->OnMouse(700, 260, 1, 0);
    panel->OnMouse(669 + 11, 260, 0, 0);
    EXPECT_EQ(world_.settings.GetVolumeSE(), 0);
    // Cancel restores only what the panel itself changed: the volume it saw on opening comes back.
    Click(*panel, 840, 570);  // Cancel
    EXPECT_EQ(world_.settings.GetVolumeSE(), volume);
    EXPECT_EQ(world_.settings.GetStretchAA(), unsaved) << "a change made elsewhere stays";
}

// A script's "_screenEffect" decides what the game shows; the switch still writes the stored
// setting, and cancelling must put the stored one back, not the script's.
TEST_F(SystemMenuConfigTest, CancelPutsBackTheStoredScreenEffectUnderAScriptsOverride) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        world_.settings.SetScreenEffect(stored);
        ASSERT_TRUE(world_.settings.Save());
        // The script variable holds the same value as the stored setting, so the check can only
        // pass if the stored value is the one restored.
        world_.game.Set("_screenEffect", stored ? "1" : "0");
        auto panel = Open();
        Click(*panel, 500, 250);
        // The switch flips the stored setting, not the script's value.
        EXPECT_EQ(world_.settings.GetStoredScreenEffect(), !stored) << "the switch wrote it";
        EXPECT_TRUE(panel->OnKey(kVkEscape, 0));
        EXPECT_EQ(world_.settings.GetStoredScreenEffect(), stored);
        // Saving again writes the restored stored value, not the script's, to the file.
        ASSERT_TRUE(world_.settings.Save());
        EXPECT_NE(FileText().find(std::string("screenEffect\t") + (stored ? "1" : "0")),
                  std::string::npos)
            << FileText();
        // Clears the script variable so the next round starts without it.
        world_.game.Remove("_screenEffect");
    }
}

TEST_F(SystemMenuConfigTest, RightClickRevertsOnceTheClosingFadeBegins) {
    auto panel = Open();
    Click(*panel, 500, 300);
    const bool changed = world_.settings.GetShadow();
    // The right click is taken at once, but the shadow stays changed until the panel updates.
    EXPECT_TRUE(panel->OnRightClick());
    EXPECT_EQ(world_.settings.GetShadow(), changed);
    // After two updates the shadow is back to its opening value and the panel is closing.
    for (int frame = 0; frame < 2; ++frame) panel->Update();
    EXPECT_EQ(world_.settings.GetShadow(), !changed);
    EXPECT_EQ(panel->Fade().state(), PanelFade::State::Closing);
}

TEST_F(SystemMenuConfigTest, FontButtonsWrapAndAnUnknownFontShowsTheDefaultOrTheFirst) {
    struct Case {
        const char* stored;
        int index;
    };
    // A listed face shows its own index. An unknown name shows index 1 while Merriweather TS is
    // listed, and index 0 once it is not.
    for (const Case c : {Case{"Zeta Sans", 2}, Case{"Nowhere", 1}}) {
        world_.settings.SetFontName(c.stored);
        auto panel = Open();
        EXPECT_EQ(panel->FontIndex(), c.index) << c.stored;
    }
    world_.families = {"Alpha Serif", "Zeta Sans"};
    world_.settings.SetFontName("Nowhere");
    auto panel = Open();
    EXPECT_EQ(panel->FontIndex(), 0);
    // 350,450 is the previous-font button and 350,480 the next-font button.
    Click(*panel, 350, 450);
    EXPECT_EQ(panel->FontIndex(), 1) << "previous on the first wraps to the last";
    Click(*panel, 350, 480);
    EXPECT_EQ(panel->FontIndex(), 0) << "next on the last wraps to the first";
    Click(*panel, 350, 480);
    // Return saves the face shown, here index 1, Zeta Sans.
    panel->OnKey(kVkReturn, 0);
    EXPECT_EQ(world_.settings.GetFontName(), "Zeta Sans");
}

// A stored face that is not installed shows the face that draws the text in its place, and OK
// stores that face; without a stand-in in the list the default or the first is shown.
TEST_F(SystemMenuConfigTest, AFaceNotInstalledShowsTheFaceInUse) {
    world_.standIns = {{"Nowhere", "Zeta Sans"}, {"Gone", "Not Listed"}};
    struct Case {
        const char* stored;
        int index;
    };
    for (const Case c : {Case{"Nowhere", 2}, Case{"Gone", 1}, Case{"Alpha Serif", 0}}) {
        world_.settings.SetFontName(c.stored);
        auto panel = Open();
        EXPECT_EQ(panel->FontIndex(), c.index) << c.stored;
    }
    world_.settings.SetFontName("Nowhere");
    auto panel = Open();
    panel->OnKey(kVkReturn, 0);
    EXPECT_EQ(world_.settings.GetFontName(), "Zeta Sans");
}

}  // namespace
}  // namespace vosk
