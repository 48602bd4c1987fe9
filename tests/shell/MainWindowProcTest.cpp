/*
 * Drives MainWindowProc with hand-built window messages against the global App() state and checks
 * where input, commands, close requests and activation end up, using a scene and a panel that log
 * each call they receive. The fixture installs a Parameters store in a temporary folder, swaps the
 * message box and the popup menu for scripted callbacks, and makes a RecordingScene current before
 * each test. Results are then read from the call log, the recorded questions and menus, and the
 * messages MainWindowProc posted to the queue. The free tests at the end cover the accelerator
 * table and the window sizing helpers, which use none of that state.
 */
#include "shell/MainWindowProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "core/DebugLog.h"
#include "core/Variable.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowMenu.h"
#include "shell/MenuCommands.h"
#include "shell/Parameters.h"
#include "shell/RenderDevice.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "shell/ShellState.h"
#include "shell/SystemParameters.h"
#include "shell/WindowSizing.h"
#include "support/TempDir.h"
#include "tests/shell/RecordingScene.h"

namespace vosk {
namespace {

using test::CallLog;
using test::RecordingPanel;
using test::RecordingScene;

// Fills only the fields MainWindowProc reads; wParam, lParam and modifiers default to zero, so
// most tests pass just the message and one argument.
WindowMessage Msg(u32 message, u64 wParam = 0, i64 lParam = 0, u32 modifiers = 0) {
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.modifiers = modifiers;
    return m;
}

class MainWindowProcTest : public ::testing::Test {
  protected:
    // folder is declared before parameters, so its path exists when Parameters is built from it.
    // Reset runs first so that state left by an earlier test cannot leak into this one.
    MainWindowProcTest() : parameters(folder.path() + "/", DesktopMetrics{}) {
        Reset();
        App().shell.active = true;
        App().parameters = &parameters;
        App().services.parameters = &parameters;
        // Each question records its text. Scripted answers are used in order, and once they run
        // out the box takes the default its flags give, which is how the headless close test
        // reaches No.
        SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (answers.empty()) return MessageBoxDefaultAnswer(r.flags);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // Records where the menu opened as "x,y", notes whether it offers Exit, and returns
        // menuChoice as the user's pick.
        SetPopupMenuChooser([this](const PopupMenu& menu, int x, int y) {
            menus.push_back(std::to_string(x) + "," + std::to_string(y));
            lastMenuHasExit = menu.Find(kCmdExit) != nullptr;
            return menuChoice;
        });
        // The scene is handed over as pending and becomes current only after RunFrame. Clearing
        // the log afterwards keeps any start-up calls out of every expectation.
        auto scene = std::make_unique<RecordingScene>(&log, "scene");
        current = scene.get();
        App().scenes.SetPendingScene(std::move(scene));
        App().scenes.RunFrame();
        log.clear();
    }
    // App() outlives the fixture, so this puts back the shared globals and unregisters the scene
    // makers and game variables that a test may have set.
    ~MainWindowProcTest() override {
        Reset();
        App().parameters = nullptr;
        SetMessageBoxHandler({});
        SetPopupMenuChooser({});
        RegisterSceneMaker(SceneKind::kMainMenu, {});
        RegisterSceneMaker(SceneKind::kReminiscences, {});
        GetGameVariables().Clear();
    }
    // Used both at construction and at teardown: drops every scene and queued message and returns
    // shell state and services to their defaults.
    static void Reset() {
        App().scenes.DeleteAll();
        App().messages.Clear();
        App().shell = ShellState{};
        App().services = ShellServices{};
    }
    // The panel writes to the same log as the scene, so tests can read the order in which the two
    // were offered an event.
    RecordingPanel* OpenPanel() {
        auto panel = std::make_unique<RecordingPanel>(&log);
        RecordingPanel* raw = panel.get();
        EXPECT_TRUE(App().scenes.OpenPanel(std::move(panel)));
        return raw;
    }
    // Gathers messages until Peek reports none, giving the tests what MainWindowProc posted.
    std::vector<WindowMessage> Queued() {
        std::vector<WindowMessage> out;
        WindowMessage m;
        while (App().messages.Peek(&m, true)) out.push_back(m);
        return out;
    }

    test::TempDir folder;
    Parameters parameters;
    CallLog log;
    RecordingScene* current = nullptr;
    std::vector<std::string> boxes;
    std::deque<int> answers;
    std::vector<std::string> menus;
    bool lastMenuHasExit = false;
    // Left at 0 unless a test sets it.
    u32 menuChoice = 0;
};

// Key releases are offered to the panel first, and the scene gets one only when the panel
// declines. Return (13) reaches both, and Escape (27) stops at the panel once takeKeys is set. Key
// presses skip the panel entirely, so Space (32) goes straight to the scene.
TEST_F(MainWindowProcTest, KeyReleaseGoesToThePanelFirst) {
    RecordingPanel* panel = OpenPanel();
    MainWindowProc(Msg(kWmKeyUp, kVkReturn));
    panel->takeKeys = true;
    MainWindowProc(Msg(kWmKeyUp, kVkEscape));
    MainWindowProc(Msg(kWmKeyDown, kVkSpace));
    EXPECT_EQ(log, (CallLog{"panel key 13", "scene keyup 13", "panel key 27", "scene keydown 32"}));
}

// Unlike keys, a right click reaches the scene before the panel. When both decline, the popup
// opens at the click's own point and offers Exit, and the choice comes back as a posted kWmCommand
// instead of being run at once.
TEST_F(MainWindowProcTest, DeclinedRightClickOpensThePopupMenuAndPostsTheChoice) {
    menuChoice = kCmdAbout;
    OpenPanel();
    MainWindowProc(Msg(kWmRButtonUp, 0, PackPoint(30, 40)));
    EXPECT_EQ(log, (CallLog{"scene rightclick", "panel rightclick"}));
    EXPECT_EQ(menus, (std::vector<std::string>{"30,40"}));
    EXPECT_TRUE(lastMenuHasExit);
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, kWmCommand);
    EXPECT_EQ(queued[0].wParam, kCmdAbout);
}

// takeRightClick makes the scene consume the release, so no menu opens and no command follows.
TEST_F(MainWindowProcTest, RightClickTakenByTheSceneOpensNoMenu) {
    current->takeRightClick = true;
    MainWindowProc(Msg(kWmRButtonUp, 0, PackPoint(1, 1)));
    EXPECT_TRUE(menus.empty());
    EXPECT_TRUE(Queued().empty());
}

// The menu key carries no pointer position in lParam, so the popup is placed at the point checked
// here rather than at the packed zero point.
TEST_F(MainWindowProcTest, MenuKeyOpensThePopupAtTheCentreWithoutAPointer) {
    MainWindowProc(Msg(kWmKeyUp, kVkApps));
    EXPECT_EQ(menus, (std::vector<std::string>{"512,320"}));
}

// A No answer leaves closing unset, the current scene in place and the queue empty; the question
// is asked exactly once.
TEST_F(MainWindowProcTest, CloseAnsweredNoKeepsRunning) {
    answers = {kIdNo};
    MainWindowProc(Msg(kWmClose));
    EXPECT_FALSE(App().shell.closing);
    EXPECT_EQ(App().scenes.Current(), current);
    EXPECT_TRUE(Queued().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Are you sure you want to exit?");
}

// With no scripted answer the handler falls back to the box's default, which must be No for the
// window to stay up.
TEST_F(MainWindowProcTest, HeadlessCloseTakesTheDefaultNo) {
    MainWindowProc(Msg(kWmClose));
    EXPECT_FALSE(App().shell.closing);
    EXPECT_EQ(App().scenes.Current(), current);
}

// Yes runs the shutdown: closing and exitSaved are set, the scene is finished before it is
// deleted, and a single kWmQuit is posted.
TEST_F(MainWindowProcTest, ConfirmedCloseShutsDownInOrder) {
    answers = {kIdYes};
    MainWindowProc(Msg(kWmClose));
    EXPECT_TRUE(App().shell.closing);
    EXPECT_TRUE(App().shell.exitSaved);
    EXPECT_EQ(App().scenes.Current(), nullptr);
    EXPECT_EQ(log, (CallLog{"scene finish", "scene delete"}));
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, kWmQuit);
}

// With quitRequested already set, the close skips the question and tears the scene down at once.
TEST_F(MainWindowProcTest, WaitingCloseGoesThroughWithoutAsking) {
    App().shell.quitRequested = true;
    MainWindowProc(Msg(kWmClose));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(App().scenes.Current(), nullptr);
}

// Exit does not shut down directly: it sets closing and posts kWmClose, so the close path runs on
// a later turn of the queue.
TEST_F(MainWindowProcTest, ExitCommandAsksThroughTheClose) {
    MainWindowProc(Msg(kWmCommand, kCmdExit));
    EXPECT_TRUE(App().shell.closing);
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, kWmClose);
}

// Each game command reaches the scene under the name that the recording scene logs. The name is
// streamed on failure to identify the case.
TEST_F(MainWindowProcTest, SceneCommandsByName) {
    const std::pair<u32, const char*> cases[] = {
        {kCmdSave, "save"},
        {kCmdQuickSave, "qsave"},
        {kCmdLoad, "load"},
        {kCmdConfig, "config"},
        {kCmdAutoPlay, "auto"},
        {kCmdSkip, "skip"},
        {kCmdHideMessage, "hideMessage"},
    };
    for (const auto& [id, name] : cases) {
        log.clear();
        MainWindowProc(Msg(kWmCommand, id));
        EXPECT_EQ(log, (CallLog{std::string("scene command ") + name})) << name;
    }
}

// With prohibitSaveLoad set, save, quick save and load never reach the scene but config still
// does. Once a panel is open, config is withheld as well.
TEST_F(MainWindowProcTest, ProhibitedSaveLoadLeavesConfigAlone) {
    GetGameVariables().Set("prohibitSaveLoad", "1", false);
    for (u32 id : {kCmdSave, kCmdQuickSave, kCmdLoad}) MainWindowProc(Msg(kWmCommand, id));
    EXPECT_TRUE(log.empty());
    MainWindowProc(Msg(kWmCommand, kCmdConfig));
    EXPECT_EQ(log, (CallLog{"scene command config"}));
    log.clear();
    OpenPanel();
    MainWindowProc(Msg(kWmCommand, kCmdConfig));
    EXPECT_TRUE(log.empty());
}

// Answers are consumed in order. The first No cancels, so no scene is made. With exitFromEvent at
// 1, the Yes makes the reminiscences scene instead of the title and leaves it pending. The third
// command arrives while that scene is still pending, so nothing more is made and made holds one
// entry.
TEST_F(MainWindowProcTest, ReturnToMenuChoosesTheSceneByGameVariables) {
    CallLog made;
    RegisterSceneMaker(SceneKind::kMainMenu, [&made] {
        made.push_back("title");
        return std::make_unique<Scene>();
    });
    RegisterSceneMaker(SceneKind::kReminiscences, [&made] {
        made.push_back("reminiscences");
        return std::make_unique<Scene>();
    });
    answers = {kIdNo, kIdYes, kIdYes};
    MainWindowProc(Msg(kWmCommand, kCmdReturnToMenu));
    EXPECT_TRUE(made.empty());
    GetGameVariables().SetInt("exitFromEvent", 1, false);
    MainWindowProc(Msg(kWmCommand, kCmdReturnToMenu));
    EXPECT_TRUE(App().scenes.HasPending());
    // Only while no scene is pending.
    MainWindowProc(Msg(kWmCommand, kCmdReturnToMenu));
    EXPECT_EQ(made, (CallLog{"reminiscences"}));
}

// reread opens the same folder, so a match proves the flip was written out and not just held in
// memory.
TEST_F(MainWindowProcTest, StretchSwitchesFlipAndSave) {
    const bool acc = parameters.GetStretchAcc();
    MainWindowProc(Msg(kWmCommand, kCmdStretchAcc));
    EXPECT_NE(parameters.GetStretchAcc(), acc);
    Parameters reread(folder.path() + "/", DesktopMetrics{});
    EXPECT_EQ(reread.GetStretchAcc(), !acc);
}

// A switch whose save fails stays flipped for the run, and the log names it.
TEST_F(MainWindowProcTest, StretchSwitchesThatCannotBeSavedAreLogged) {
    const std::pair<u32, const char*> cases[] = {
        {kCmdStretchAcc, "high-precision stretching switch"},
        {kCmdStretchAA, "anti-alias stretching switch"},
    };
    for (const auto& entry : cases) {
        const u32 command = entry.first;
        const char* const name = entry.second;
        std::vector<std::string> lines;
        // Log lines go to a file in the temporary folder and are also captured in lines. Both
        // settings are reset after the block so that later tests log as before.
        SetDebugLogPath(folder.path() + "/log.txt");
        SetDebugOutput([&](const std::string& line) { lines.push_back(line); });
        {
            // Its folder does not exist, so no save can be written.
            Parameters unsaved(folder.path() + "/missing/", DesktopMetrics{});
            // App().parameters points at the store that cannot be saved only for this one command,
            // and it is restored before unsaved goes out of scope.
            App().parameters = &unsaved;
            const bool before =
                command == kCmdStretchAcc ? unsaved.GetStretchAcc() : unsaved.GetStretchAA();
            MainWindowProc(Msg(kWmCommand, command));
            EXPECT_NE(command == kCmdStretchAcc ? unsaved.GetStretchAcc() : unsaved.GetStretchAA(),
                      before);
            App().parameters = &parameters;
        }
        SetDebugOutput(nullptr);
        SetDebugLogPath("log.txt");
        // Exactly one line must both name the switch and say it cannot be written, so each failed
        // save is reported once.
        const auto named = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(name) != std::string::npos &&
                   l.find("cannot be written") != std::string::npos;
        });
        EXPECT_EQ(named, 1) << name;
    }
}

// The log shows x, y and the wParam value 1 of the press. The panel sees the press first and
// passes it on, then keeps the release. Once the window is inactive, the double click reaches
// neither.
TEST_F(MainWindowProcTest, MouseGoesToThePanelFirstAndOnlyWhileActive) {
    RecordingPanel* panel = OpenPanel();
    MainWindowProc(Msg(kWmLButtonDown, 1, PackPoint(10, 20)));
    panel->takeMouse = true;
    MainWindowProc(Msg(kWmLButtonUp, 0, PackPoint(11, 21)));
    App().shell.active = false;
    MainWindowProc(Msg(kWmLButtonDoubleClick, 1, PackPoint(12, 22)));
    EXPECT_EQ(log,
              (CallLog{"panel mouse 10 20 1 0", "scene mouse 10 20 1 0", "panel mouse 11 21 0 0"}));
}

TEST_F(MainWindowProcTest, WheelAndScrollReachTheScene) {
    // The wheel delta sits signed in the high 16 bits of wParam, so -240 is cast to u16 before the
    // shift, and the scene gets it together with the pointer position. Page up and line down
    // arrive as +120 and -120 at 0,0, and the middle button's release arrives as a click.
    MainWindowProc(
        Msg(kWmMouseWheel, static_cast<u64>(static_cast<u16>(-240)) << 16, PackPoint(5, 6)));
    MainWindowProc(Msg(kWmVScroll, kSbPageUp));
    MainWindowProc(Msg(kWmVScroll, kSbLineDown));
    MainWindowProc(Msg(kWmMButtonUp));
    EXPECT_EQ(log, (CallLog{"scene wheel 5 6 -240", "scene wheel 0 0 120", "scene wheel 0 0 -120",
                            "scene middleclick"}));
}

TEST_F(MainWindowProcTest, ActivationIsTold) {
    // Without a display (these tests' dummy driver) the window counts as active: the picture is
    // never paused.
    struct PauseRecorder : ComposeOnlyDevice {
        std::vector<bool> paused;
        void SetPaused(bool p) override { paused.push_back(p); }
    } device;
    // The device lives on this test's stack, so it is installed only here and cleared again before
    // the test ends.
    App().services.device = &device;
    MainWindowProc(Msg(kWmActivate, kActivateInactive));
    EXPECT_FALSE(App().shell.active);
    // kModControl marks Ctrl as held at activation, which sets ctrlAtActivation.
    MainWindowProc(Msg(kWmActivate, kActivateActive, 0, kModControl));
    EXPECT_TRUE(App().shell.active);
    EXPECT_TRUE(App().shell.ctrlAtActivation);
    EXPECT_EQ(log, (CallLog{"scene inactive", "scene active"}));
    EXPECT_EQ(device.paused, (std::vector<bool>{false, false}));
    App().services.device = nullptr;
}

TEST_F(MainWindowProcTest, ScreenSaverBlockedOutsideWindowMode) {
    // The default Parameters are in window mode, where 0 lets the request through. After
    // SetScreenMode(2), 1 blocks both the screen saver and monitor power with lParam 2, while
    // monitor power with lParam -1 still gets 0.
    EXPECT_EQ(MainWindowProc(Msg(kWmSysCommand, kScScreenSave)), 0);
    parameters.SetScreenMode(2);
    EXPECT_EQ(MainWindowProc(Msg(kWmSysCommand, kScScreenSave)), 1);
    EXPECT_EQ(MainWindowProc(Msg(kWmSysCommand, kScMonitorPower, 2)), 1);
    EXPECT_EQ(MainWindowProc(Msg(kWmSysCommand, kScMonitorPower, -1)), 0);
}

// The anti-alias entry is greyed exactly when high-precision stretching is off. Opening a panel
// drops the full-screen entry but keeps Exit choosable.
TEST_F(MainWindowProcTest, PopupMenuListsTheWindowEntries) {
    const auto menu = BuildPopupMenu();
    EXPECT_TRUE(menu->IsChoosable(kCmdFullScreen));
    EXPECT_TRUE(menu->IsChoosable(kCmdStretchAcc));
    EXPECT_TRUE(menu->IsChoosable(kCmdAbout));
    EXPECT_TRUE(menu->IsChoosable(kCmdExit));
    ASSERT_NE(menu->Find(kCmdStretchAA), nullptr);
    EXPECT_EQ(menu->Find(kCmdStretchAA)->greyed, !parameters.GetStretchAcc());
    OpenPanel();
    const auto withPanel = BuildPopupMenu();
    EXPECT_EQ(withPanel->Find(kCmdFullScreen), nullptr);
    EXPECT_TRUE(withPanel->IsChoosable(kCmdExit));
}

// Only presses translate: F1 as a release gives nothing. Alt+Return toggles full screen, while
// adding Shift picks the plain full-screen command. S without Alt or with Ctrl alone gives
// nothing, and Alt+F4 is not in the table. value_or(0) turns "no command" into 0 for the
// comparison.
TEST(AcceleratorTest, KeysBecomeCommands) {
    struct Case {
        u32 message;
        int vk;
        u32 modifiers;
        u32 command;  // 0: none
    };
    const u32 all = kModControl | kModShift | kModAlt;
    const Case cases[] = {
        {kWmSysKeyDown, 'S', kModAlt, kCmdSave},
        {kWmSysKeyDown, 'Q', kModAlt, kCmdQuickSave},
        {kWmSysKeyDown, 'L', kModAlt, kCmdLoad},
        {kWmSysKeyDown, 'C', kModAlt, kCmdConfig},
        {kWmSysKeyDown, 'K', kModAlt, kCmdSkip},
        {kWmSysKeyDown, kVkReturn, kModAlt, kCmdFullScreenToggle},
        {kWmSysKeyDown, kVkReturn, kModAlt | kModShift, kCmdFullScreen},
        {kWmSysKeyDown, 'Y', all, kCmdStretchAcc},
        {kWmSysKeyDown, 'M', all, kCmdReturnToMenu},
        {kWmKeyDown, kVkF1, 0, kCmdHelp},
        {kWmKeyDown, 'S', 0, 0},
        {kWmKeyDown, 'S', kModControl, 0},
        {kWmSysKeyDown, kVkF4, kModAlt, 0},
        {kWmKeyUp, kVkF1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto command = MainAccelerators().Translate(Msg(c.message, c.vk, 0, c.modifiers));
        EXPECT_EQ(command.value_or(0), c.command) << std::hex << c.vk;
    }
}

// The window's shape while the user drags its frame: a side gives the other side's length, a
// corner takes the width from the height, and the sides the drag moves stay inside the work area
// (a 1366x768 desktop here), the shape and the fixed sides kept.
TEST(WindowSizingTest, TheDraggedSideDrivesTheShapeWithinTheWorkArea) {
    // The frame adds 8 pixels across and 28 down in total, which makes the numbers agree. The
    // right-edge case is 1128 wide, or 1120 inside; at the picture's 8:5 shape that gives 700
    // inside, or 728 with the frame.
    const WindowFrame frame{4, 24, 4, 4};
    const Rect desktop{0, 0, 1366, 768};
    struct Case {
        int edge;
        Rect in, out;
    };
    // Corners take the width from the height and truncate. Height 706 is 678 inside, and 678 × 1.6
    // = 1084.8 becomes 1084, or 1092 with the frame. The right side thus lands at 100 + 1092 =
    // 1192, and for a left corner the left side lands at 1300 - 1092 = 208. In the first clamped
    // case the bottom returns to 768, and 676 inside gives 1081 wide, with the right side at 1260.
    const Case cases[] = {
        // Within the work area: the side of the frame under the pointer stays there.
        {kEdgeRight, {0, 0, 1128, 700}, {0, 0, 1128, 728}},
        {kEdgeLeft, {100, 0, 1228, 700}, {100, 0, 1228, 728}},
        {kEdgeBottom, {10, 10, 1000, 718}, {10, 10, 1106, 718}},
        {kEdgeTop, {10, 10, 1000, 718}, {10, 10, 1106, 718}},
        {kEdgeBottomRight, {100, 44, 1300, 750}, {100, 44, 1192, 750}},
        {kEdgeBottomLeft, {100, 44, 1300, 750}, {208, 44, 1300, 750}},
        {kEdgeTopLeft, {100, 44, 1300, 750}, {208, 44, 1300, 750}},
        {kEdgeTopRight, {100, 44, 1300, 750}, {100, 44, 1192, 750}},
        {kEdgeNone, {0, 0, 5, 5}, {0, 0, 5, 5}},
        // Past the work area: the dragged sides come back to its border.
        {kEdgeBottomRight, {171, 64, 1457, 895}, {171, 64, 1260, 768}},
        {kEdgeRight, {171, 64, 1471, 900}, {171, 64, 1260, 768}},
        {kEdgeBottom, {171, 64, 1200, 900}, {171, 64, 1260, 768}},
        {kEdgeTopLeft, {-100, -50, 1300, 750}, {137, 0, 1300, 750}},
        {kEdgeLeft, {-300, 0, 1200, 700}, {8, 0, 1200, 768}},
        // Never below the picture's own size, where the work area is smaller.
        {kEdgeBottomRight, {600, 400, 1700, 1100}, {600, 400, 1632, 1068}},
    };
    // KeepAspectWhileSizing runs first, so the work-area clamp operates on the already-shaped
    // rectangle.
    for (const Case& c : cases) {
        Rect r = c.in;
        KeepAspectWhileSizing(c.edge, &r, frame);
        KeepWithinWorkArea(c.edge, &r, frame, desktop);
        EXPECT_EQ(r, c.out) << c.edge << " from " << c.in.left << "," << c.in.top << " "
                            << c.in.Width() << "x" << c.in.Height() << ": " << r.left << ","
                            << r.top << " " << r.Width() << "x" << r.Height();
    }
}

// A window rectangle from the settings comes back at the picture's shape, the height giving the
// width, inside the work area: no larger than a corner drag there may make it, never below the
// picture's own size, and moved no further than onto the work area.
TEST(WindowSizingTest, StoredWindowComesBackAtTheShapeInsideTheWorkArea) {
    // The smallest result is 1032x668, which is 1024x640 inside this frame. A 400x300 window grows
    // to that size, and one far past the work area keeps it and moves so that its right and bottom
    // meet the work area's: 1366 - 1032 = 334 and 768 - 668 = 100.
    const WindowFrame frame{4, 24, 4, 4};
    const Rect screen{0, 0, 1366, 768};
    struct Case {
        Rect workArea, in, out;
    };
    // kFar makes the rectangle's width and height too large for an i32, yet the result must still
    // be the largest window that fits: 768 high and 1192 wide.
    constexpr i32 kFar = 2147483647;
    // A window that is too tall is cut to the work area's height and its width follows: 1500x1000
    // becomes 740 high inside, 1184 wide, or 1192 with the frame.
    const Case cases[] = {
        {screen, {100, 50, 1132, 718}, {100, 50, 1132, 718}},
        {screen, {0, 0, 1500, 1000}, {0, 0, 1192, 768}},
        {screen, {171, 64, 1457, 895}, {171, 0, 1363, 768}},
        {screen, {100, 700, 1132, 1368}, {100, 100, 1132, 768}},
        {screen, {-500, -300, 532, 368}, {0, 0, 1032, 668}},
        {screen, {5000, 5000, 6032, 5668}, {334, 100, 1366, 768}},
        {screen, {10, 10, 410, 310}, {10, 10, 1042, 678}},
        {screen, {0, 0, 1366, 500}, {0, 0, 1032, 668}},
        {screen, {-kFar, -kFar, kFar, kFar}, {0, 0, 1192, 768}},
        {{0, 30, 1366, 768}, {0, 0, 1032, 668}, {0, 30, 1032, 698}},
        {{0, 30, 1366, 768}, {0, 0, 1500, 1000}, {0, 30, 1144, 768}},
        // A work area smaller than the picture: the picture's size, from its top-left corner.
        {{0, 0, 1024, 600}, {50, 50, 1082, 718}, {0, 0, 1032, 668}},
        // No work area known: nothing to fit to.
        {{}, {10, 10, 410, 310}, {10, 10, 410, 310}},
    };
    for (const Case& c : cases) {
        Rect r = c.in;
        FitWindowToWorkArea(&r, frame, c.workArea);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << " " << c.in.right << ","
                            << c.in.bottom << ": " << r.left << "," << r.top << " " << r.right
                            << "," << r.bottom;
    }
}

}  // namespace
}  // namespace vosk
