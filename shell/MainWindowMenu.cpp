/*
 * Carries out the main window's commands and builds the menu and keys that produce them.
 * RunMenuCommand reads the command id from the low word of a kWmCommand message. It then changes
 * the display mode or a stretch setting, sends a named command to the current scene, or asks to
 * close. TrackMainPopupMenu shows BuildPopupMenu's result and posts the picked id.
 * MainAccelerators maps keys to the same ids for DispatchWindowMessage. A setting changed here is
 * saved at once, and a failed save is only logged.
 */
#include "shell/MainWindowMenu.h"

#include <string>

#include "core/DebugLog.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/Variable.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/MenuCommands.h"
#include "shell/RenderDevice.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "shell/ScriptFlags.h"
#include "shell/SystemParameters.h"

namespace vosk {

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;
constexpr const char* kScreenMode = "screen mode";

void InvalidateWindow() {
    // Presents a frame at once rather than waiting for a paint message; before a render device
    // exists nothing happens.
    if (RenderDevice* device = App().services.device) device->PresentFrame();
}

bool GameVariableExists(const char* name) {
    return GetGameVariables().Exists(name);
}

void SceneCommand(const char* name) {
    if (Scene* scene = App().scenes.Current()) scene->Command(name);
}

// A setting the player just changed goes to the settings file at once; a save that fails keeps
// the change for this run only, and the log says which setting will be back next time.
void ReportUnsaved(bool saved, const char* setting) {
    if (saved) return;
    const SystemParameters* parameters = App().parameters;
    // The temporary reason text lives until WriteDebugLog returns, so its c_str stays valid for
    // the call; an empty reason adds nothing to the line.
    const std::string why = parameters ? parameters->SaveError() : std::string();
    WriteDebugLog("vosk: the %s cannot be written to the settings file%s\n", setting,
                  why.empty() ? "" : (" (" + why + ")").c_str());
}

void ReturnToMenu() {
    // Only Yes goes on; the second button (No) is the default.
    if (ShowStringTableMessage(kStrConfirmReturnToMenu,
                               kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    SceneMachine& machine = App().scenes;
    // A scene change already waiting wins, and this request is dropped.
    if (machine.HasPending()) return;
    std::unique_ptr<Scene> scene;
    // With the exit-from-event variable present, 1 leads to the reminiscences scene, 999 to the
    // memories scene, and any other value to the main menu. Without it, an existing AppendPlaying
    // variable leads to the append menu.
    if (ExitFromEventExists()) {
        const int value = GetExitFromEvent();
        if (value == 1) scene = MakeScene(SceneKind::kReminiscences);
        if (value == 999) scene = MakeScene(SceneKind::kMemories);
    } else if (GameVariableExists("AppendPlaying")) {
        scene = MakeScene(SceneKind::kAppendMenu);
    }
    if (!scene) scene = MakeScene(SceneKind::kMainMenu);
    // MakeScene may give null even for the main menu; then nothing changes.
    if (!scene) return;
    machine.ReplacePendingScene(std::move(scene));
    machine.SetStashedScene(nullptr);
}

void ToggleFullScreen() {
    if (App().scenes.Panel() || IsMoviePlaying()) return;
    SystemParameters* parameters = App().parameters;
    // Leaving full screen saves window mode even when the switch is refused. Entering saves and
    // redraws only after a successful switch.
    if (IsFullScreenNow()) {
        SwitchDisplayMode(DisplayMode::kWindow);
        if (parameters) ReportUnsaved(parameters->SetScreenMode(DisplayMode::kWindow), kScreenMode);
    } else if (SwitchDisplayMode(DisplayMode::kFullScreenWindow)) {
        if (parameters)
            ReportUnsaved(parameters->SetScreenMode(DisplayMode::kFullScreenWindow), kScreenMode);
        InvalidateWindow();
    }
}

void OriginalSize() {
    if (App().scenes.Panel()) return;
    // A refused switch leaves size and settings alone; otherwise the client area becomes 1024x640
    // before the window mode is saved.
    if (!SwitchDisplayMode(DisplayMode::kWindow)) return;
    if (PlatformWindow* window = App().services.window) {
        window->SetClientSize(kPictureWidth, kPictureHeight);
    }
    if (SystemParameters* parameters = App().parameters) {
        ReportUnsaved(parameters->SetScreenMode(DisplayMode::kWindow), kScreenMode);
    }
    InvalidateWindow();
}

void ShowAbout() {
    const RenderDevice* device = App().services.device;
    const std::string presentation =
        device ? device->PresentationName() : "Nothing draws the picture yet.";
    ShowMessageBox(presentation + "\n" + App().shell.versionLabel,
                   App().shell.title, kMbOk);
}

}  // namespace

i64 RunMenuCommand(const WindowMessage& m) {
    SystemParameters* parameters = App().parameters;
    // Only the low word is the command id, so bits in the high word never change which case runs.
    const u32 command = LowWord(m.wParam);
    switch (command) {
        case kCmdFullScreenToggle:
        // The menu's full-screen entry and both Alt+Return accelerators all toggle, so the same
        // key leaves full screen again.
        case kCmdFullScreen:
            ToggleFullScreen();
            return 0;
        case kCmdReturnToMenu:
            ReturnToMenu();
            return 0;
        case kCmdLoad:
        case kCmdSave:
        case kCmdQuickSave:
            // While the prohibit-save-load variable exists, all three commands are swallowed
            // before reaching the scene.
            if (ProhibitSaveLoadExists()) return 0;
            // The scene gets "load", "save" or "qsave" by name; without a current scene the
            // command is dropped.
            SceneCommand(command == kCmdLoad ? "load" : command == kCmdSave ? "save" : "qsave");
            return 0;
        case kCmdConfig:
            // Config is not sent while a system panel is up.
            if (!App().scenes.Panel()) SceneCommand("config");
            return 0;
        case kCmdAutoPlay:
            SceneCommand("auto");
            return 0;
        case kCmdSkip:
            SceneCommand("skip");
            return 0;
        case kCmdHideMessage:
            SceneCommand("hideMessage");
            return 0;
        case kCmdOriginalSize:
            OriginalSize();
            return 0;
        case kCmdStretchAcc:
            if (parameters) {
                // Flips the stored switch, then saves the whole settings file; after a failed save
                // the flipped value still holds for this run.
                parameters->SetStretchAcc(!parameters->GetStretchAcc());
                ReportUnsaved(parameters->Save(), "high-precision stretching switch");
            }
            return 0;
        case kCmdStretchAA:
            if (parameters) {
                parameters->SetStretchAA(!parameters->GetStretchAA());
                ReportUnsaved(parameters->Save(), "anti-alias stretching switch");
            }
            return 0;
        case kCmdAbout:
            ShowAbout();
            return 0;
        case kCmdExit:
            // Marking closing first keeps OnActivate from switching the display mode when focus
            // leaves during the close. OnClose still asks for confirmation unless a quit was
            // requested.
            App().shell.closing = true;
            PostMainMessage(kWmClose);
            return 0;
        default:
            // Any other id goes to DefaultWindowProc, which acts only on kWmClose and otherwise
            // returns 0.
            return DefaultWindowProc(m);
    }
}

void TrackMainPopupMenu(int x, int y) {
    const std::unique_ptr<PopupMenu> menu = BuildPopupMenu();
    // While the menu is tracked, popupOpen makes a paint skip presenting and keeps a loss of focus
    // from leaving full screen.
    App().shell.popupOpen = true;
    const u32 command = TrackPopupMenu(*menu, x, y);
    App().shell.popupOpen = false;
    // Zero means nothing was picked. A pick is posted, not run, so RunMenuCommand sees it after
    // popupOpen is cleared.
    if (command != 0) PostMainMessage(kWmCommand, command);
}

std::unique_ptr<PopupMenu> BuildPopupMenu() {
    auto top = std::make_unique<PopupMenu>();
    auto help = std::make_unique<PopupMenu>();
    auto game = std::make_unique<PopupMenu>();
    help->Append(kCmdAbout, "About this application (&A)");
    // The scene adds its entries to the top menu and to Game before Exit is appended, so Exit
    // always ends the Game submenu.
    if (Scene* scene = App().scenes.Current()) scene->AppendContextMenu(*top, *game);
    game->Append(kCmdExit, "Exit Program (&X)");
    // With a system panel open, the display and stretch entries are left out.
    if (!App().scenes.Panel()) {
        const int mode = CurrentDisplayMode();
        // In window or maximised mode, full screen is offered, and original size only when the
        // device needs stretching. In any other mode, original size is always offered.
        if (mode == DisplayMode::kWindow || mode == DisplayMode::kMaximised) {
            top->Append(kCmdFullScreen, "Full screen (&O)");
            const RenderDevice* device = App().services.device;
            if (device && device->NeedsStretch()) {
                top->Append(kCmdOriginalSize, "Original screen size (&W)");
            }
        } else {
            top->Append(kCmdOriginalSize, "Original screen size (&W)");
        }
        const SystemParameters* parameters = App().parameters;
        const RenderDevice* device = App().services.device;
        const bool acc = parameters && parameters->GetStretchAcc();
        const bool aa = parameters && parameters->GetStretchAA();
        // Each stretch entry gets its stored switch and a second flag. For high precision that
        // flag is whether the device presents through itself; for anti-alias it is whether high
        // precision is off.
        top->Append(kCmdStretchAcc, "High-Precision screen stretching (&Y)", acc,
                    device && device->PresentsThroughDevice());
        top->Append(kCmdStretchAA, "Anti-Alias screen stretching (&A)", aa, !acc);
        top->AppendSeparator();
    }
    top->AppendSubmenu("Help (&H)", std::move(help));
    top->AppendSubmenu("Game (&G)", std::move(game));
    return top;
}

const AcceleratorTable& MainAccelerators() {
    constexpr u32 kAlt = kModAlt;
    constexpr u32 kAll = kModControl | kModShift | kModAlt;
    // Built on the first call and shared after that. Letter keys are offsets from kVkA (kVkA +
    // ('Y' - 'A') is Y) and digits are offsets from kVk0. kAll lists Control, Shift and Alt
    // together, kAlt only Alt, and 0 no modifier.
    static const AcceleratorTable table({
        {kVkAccept, 0, kCmdAbout},
        {kVkA + ('Y' - 'A'), kAll, kCmdStretchAcc},
        {kVkA + ('A' - 'A'), kAll, kCmdStretchAA},
        {kVkF9, 0, kCmdAcceleratorF9},
        {kVkA + ('A' - 'A'), kAlt, kCmdAutoPlay},
        {kVkA + ('C' - 'A'), kAlt, kCmdConfig},
        {kVkA + ('H' - 'A'), kAlt, kCmdHideMessage},
        {kVkA + ('L' - 'A'), kAlt, kCmdLoad},
        {kVkA + ('Q' - 'A'), kAlt, kCmdQuickSave},
        {kVkA + ('S' - 'A'), kAlt, kCmdSave},
        {kVkA + ('O' - 'A'), kAlt, kCmdOriginalSize},
        {kVkA + ('K' - 'A'), kAlt, kCmdSkip},
        {kVkA + ('M' - 'A'), kAll, kCmdReturnToMenu},
        {kVk0 + 1, kAll, kCmdAccelerator16},
        {kVk0 + 2, kAll, kCmdAccelerator17},
        {kVkF1, 0, kCmdHelp},
        {kVkA + ('W' - 'A'), kAll, kCmdWebSite},
        {kVkA + ('T' - 'A'), kAll, kCmdAccelerator15},
        {kVkA + ('R' - 'A'), kAlt, kCmdAcceleratorAltR},
        {kVkReturn, kAlt, kCmdFullScreenToggle},
        {kVkReturn, kModShift | kAlt, kCmdFullScreen},
        {kVkAttn, 0, kCmdExit},
    });
    return table;
}

}  // namespace vosk
