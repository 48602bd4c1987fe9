#include "shell/MainWindowProc.h"

#include <cstdlib>

#include "core/DebugLog.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/Variable.h"
#include "platform/EventPump.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/Parameters.h"
#include "shell/PrimaryVolume.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "shell/ShellState.h"
#include "shell/SystemParameters.h"
#include "sound/SoundChannelTable.h"

namespace vosk {

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;

SceneMachine& Machine() {
    return App().scenes;
}

PictureViewport CurrentViewport() {
    const DisplayMode* mode = App().services.displayMode;
    return mode ? mode->Viewport() : PictureViewport{};
}

int CurrentDisplayMode() {
    const DisplayMode* mode = App().services.displayMode;
    return mode ? mode->GetDisplayMode() : DisplayMode::kWindow;
}

bool IsFullScreenNow() {
    const DisplayMode* mode = App().services.displayMode;
    return mode && mode->IsFullScreen();
}

bool SetMode(int mode) {
    DisplayMode* display = App().services.displayMode;
    return display && display->SetDisplayMode(mode);
}

void InvalidateWindow() {
    if (RenderDevice* device = App().services.device) device->PresentFrame();
}

// A question box; the window goes to window mode first only where the caller asks for it.
int Ask(u32 id, u32 flags) {
    return ShowStringTableMessage(id, flags);
}

void HandleRightButtonUp(int x, int y);

void OnSize(const WindowMessage& m) {
    if (m.wParam == kSizeMaximised) RestorePrimaryVolume();
    if (m.wParam == kSizeMinimised) {
        App().shell.notMinimised = false;
        const SystemParameters* parameters = App().parameters;
        if (!parameters || !parameters->GetProgressInBackground()) MutePrimaryVolume();
    } else if (m.wParam == kSizeRestored && !App().shell.notMinimised) {
        App().shell.notMinimised = true;
        RestorePrimaryVolume();
    }
    RenderDevice* device = App().services.device;
    if (device) device->UpdateViewport();
    if (IsMoviePlaying() && App().movieHooks.updateVideoWindow)
        App().movieHooks.updateVideoWindow();
    if (device && !device->PresentsThroughDevice()) device->ClearTarget();
}

void OnActivate(const WindowMessage& m) {
    App().shell.active = LowWord(m.wParam) != 0;
    if (Scene* scene = App().scenes.Current()) scene->OnActivate(App().shell.active);
    if (App().shell.active) {
        App().shell.ctrlAtActivation = (m.modifiers & kModControl) != 0;
    } else if (!App().shell.closing && !App().shell.popupOpen && IsFullScreenNow()) {
        // Another program took the focus: give the display back.
        SetMode(DisplayMode::kWindow);
    }
}

i64 OnClose(const WindowMessage& m) {
    if (!App().shell.quitRequested) {
        if (Ask(kStrConfirmExit, kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes) return 0;
        App().shell.closing = true;
        if (IsMoviePlaying()) {
            StopMovie();
            App().shell.quitRequested = true;
            return 0;
        }
    }
    App().shell.closing = true;
    ShutdownApp();
    return DefaultWindowProc(m);
}

void OnDestroy() {
    if (IsMoviePlaying()) StopMovie();
    App().messages.PostQuit(0);
    Machine().DeleteAll();
    // The single-instance lock stays until the program has written its files at exit.
}

void OnKeyDown(const WindowMessage& m) {
    const int vk = static_cast<int>(m.wParam);
    const PlatformWindow* window = App().services.window;
    if (vk == kVkControl && window && window->HasInputFocus()) return;
    if (Scene* scene = App().scenes.Current()) scene->OnKeyDown(vk, m.lParam);
}

void OnKeyUp(const WindowMessage& m) {
    const int vk = static_cast<int>(m.wParam);
    if (vk == kVkApps) {
        int x = kPictureWidth / 2, y = kPictureHeight / 2;
        GetCursorClientPos(&x, &y);
        HandleRightButtonUp(x, y);
        return;
    }
    if (SystemPanel* panel = App().scenes.Panel()) {
        if (panel->OnKey(vk, m.lParam)) return;
    }
    if (Scene* scene = App().scenes.Current()) scene->OnKeyUp(vk, m.lParam);
}

void OnTimer() {
    int x = 0, y = 0;
    if (!GetCursorClientPos(&x, &y)) return;
    ClientToGame(&x, &y);
    const PictureViewport v = CurrentViewport();
    const int gx = x - v.offsetX;
    const int gy = y - v.offsetY;
    if (gx < 0 || gx >= kPictureWidth || gy < 0 || gy >= kPictureHeight) {
        // The pointer left the picture: a release out there ends a drag.
        DispatchMouse(x, y, 0, 0);
    }
}

void OnMouseButton(const WindowMessage& m, int state) {
    ResetIdleCountdown();
    if (!App().scenes.Current()) return;
    int x = PointX(m.lParam), y = PointY(m.lParam);
    ClientToGame(&x, &y);
    DispatchMouse(x, y, state, 0);
}

void OnMouseMove(const WindowMessage& m) {
    App().pointerIdle.countdown = PointerIdle::kIdleUnits;
    UpdateCursorVisibility();
    int x = PointX(m.lParam), y = PointY(m.lParam);
    ClientToGame(&x, &y);
    DispatchMouse(x, y, HasMouseCapture() ? 1 : 0, 1);
}

void OnSizing(const WindowMessage& m) {
    PlatformWindow* window = App().services.window;
    if (!window || window->IsMaximised() || window->IsFullScreen() || window->IsMinimised()) {
        return;
    }
    const int w = PointX(m.lParam), h = PointY(m.lParam);
    if (w <= 0 || h <= 0) return;
    // The platform tells only the new size: whichever side moved more drives the other, as
    // dragging that edge would.
    static int lastW = kPictureWidth, lastH = kPictureHeight;
    const bool heightMoved =
        std::abs(h - lastH) * kPictureWidth > std::abs(w - lastW) * kPictureHeight;
    Rect rect{0, 0, w, h};
    KeepAspectWhileSizing(heightMoved ? kEdgeBottom : kEdgeRight, &rect, WindowFrame{});
    lastW = rect.Width();
    lastH = rect.Height();
    if (rect.Width() != w || rect.Height() != h) window->SetClientSize(rect.Width(), rect.Height());
}

void OnRaiseRequest() {
    DebugPrintf("vosk: a second copy was started; this one comes forward\n");
    PlatformWindow* window = App().services.window;
    if (!window) return;
    if (window->IsMinimised()) window->Restore();
    window->Raise();
    PostMainMessage(kWmPaint);
}

bool GameVariableExists(const char* name) {
    return GetGameVariables().Exists(name);
}

void ReturnToMenu() {
    if (Ask(kStrConfirmReturnToMenu, kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes) return;
    if (Machine().HasPending()) return;
    std::unique_ptr<Scene> scene;
    i32 value = 0;
    if (GetGameVariables().GetInt("exitFromEvent", value) == 0) {
        if (value == 1) scene = MakeScene(SceneKind::kReminiscences);
        if (value == 999) scene = MakeScene(SceneKind::kMemories);
    } else if (GameVariableExists("AppendPlaying")) {
        scene = MakeScene(SceneKind::kAppendMenu);
    }
    if (!scene) scene = MakeScene(SceneKind::kMainMenu);
    if (!scene) return;
    Machine().ReplacePendingScene(std::move(scene));
    Machine().SetStashedScene(nullptr);
}

void SceneCommand(const char* name) {
    if (Scene* scene = App().scenes.Current()) scene->Command(name);
}

void ToggleFullScreen() {
    if (App().scenes.Panel() || IsMoviePlaying()) return;
    SystemParameters* parameters = App().parameters;
    if (IsFullScreenNow()) {
        SetMode(DisplayMode::kWindow);
        if (parameters) parameters->SetScreenMode(DisplayMode::kWindow);
    } else if (SetMode(DisplayMode::kFullScreenWindow)) {
        if (parameters) parameters->SetScreenMode(DisplayMode::kFullScreenWindow);
        InvalidateWindow();
    }
}

void OriginalSize() {
    if (App().scenes.Panel()) return;
    if (!SetMode(DisplayMode::kWindow)) return;
    if (PlatformWindow* window = App().services.window) {
        window->SetClientSize(kPictureWidth, kPictureHeight);
    }
    if (SystemParameters* parameters = App().parameters) {
        parameters->SetScreenMode(DisplayMode::kWindow);
    }
    InvalidateWindow();
}

void ShowAbout() {
    const RenderDevice* device = App().services.device;
    const char* mode = device && device->PresentsThroughDevice() ? "Direct3D" : "DirectDraw";
    ShowMessageBox(std::string("RenderMode: ") + mode + "\n" + App().shell.versionLabel,
                   App().shell.title, kMbOk);
}

i64 OnCommand(const WindowMessage& m) {
    SystemParameters* parameters = App().parameters;
    const u32 command = LowWord(m.wParam);
    switch (command) {
        case kCmdFullScreenToggle:
        case kCmdFullScreen:
            ToggleFullScreen();
            return 0;
        case kCmdReturnToMenu:
            ReturnToMenu();
            return 0;
        case kCmdLoad:
        case kCmdSave:
        case kCmdQuickSave:
            if (GameVariableExists("prohibitSaveLoad")) return 0;
            SceneCommand(command == kCmdLoad ? "load" : command == kCmdSave ? "save" : "qsave");
            return 0;
        case kCmdConfig:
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
                parameters->SetStretchAcc(!parameters->GetStretchAcc());
                (void)parameters->Save();
            }
            return 0;
        case kCmdStretchAA:
            if (parameters) {
                parameters->SetStretchAA(!parameters->GetStretchAA());
                (void)parameters->Save();
            }
            return 0;
        case kCmdAbout:
            ShowAbout();
            return 0;
        case kCmdExit:
            App().shell.closing = true;
            PostMainMessage(kWmClose);
            return 0;
        default:
            return DefaultWindowProc(m);
    }
}

void HandleRightButtonUp(int x, int y) {
    ResetIdleCountdown();
    if (Scene* scene = App().scenes.Current()) {
        if (scene->OnRightClick()) return;
    }
    if (SystemPanel* panel = App().scenes.Panel()) {
        if (panel->OnRightClick()) return;
    }
    const std::unique_ptr<PopupMenu> menu = BuildPopupMenu();
    App().shell.popupOpen = true;
    const u32 command = TrackPopupMenu(*menu, x, y);
    App().shell.popupOpen = false;
    if (command != 0) PostMainMessage(kWmCommand, command);
}

}  // namespace

void ResetIdleCountdown() {
    App().pointerIdle.countdown = PointerIdle::kIdleUnits;
    UpdateCursorVisibility();
}

void UpdateCursorVisibility() {
    const u32 idle = App().pointerIdle.countdown.load();
    if (idle != 0 && App().shell.cursorHidden) {
        ShowPointer(true);
        App().shell.cursorHidden = false;
    } else if (idle == 0 && IsFullScreenNow() && !App().shell.cursorHidden && !App().scenes.Panel()) {
        ShowPointer(false);
        App().shell.cursorHidden = true;
    }
}

void DispatchMouse(int x, int y, int state, int move) {
    if (!App().shell.active) return;
    const PictureViewport v = CurrentViewport();
    x -= v.offsetX;
    y -= v.offsetY;
    SystemPanel* panel = App().scenes.Panel();
    if (!panel || !panel->OnMouse(x, y, state, move)) {
        if (Scene* scene = App().scenes.Current()) scene->OnMouse(x, y, state, move);
    }
    if (!IsMoviePlaying()) {
        if (RenderDevice* device = App().services.device) device->UpdateScreen();
    }
}

i64 DefaultWindowProc(const WindowMessage& m) {
    if (m.message == kWmClose) {
        MainWindowProc(WindowMessage{kWmDestroy, 0, 0, 0});
        // What draws into the window goes before the window.
        if (RenderDevice* device = App().services.device) device->Release();
        if (PlatformWindow* window = App().services.window) window->Destroy();
    }
    return 0;
}

i64 MainWindowProc(const WindowMessage& m) {
    switch (m.message) {
        case kWmDestroy:
            OnDestroy();
            return 0;
        case kWmMove:
        case kWmActivateApp:
            if (RenderDevice* device = App().services.device) device->UpdateViewport();
            return 0;
        case kWmSize:
            OnSize(m);
            return 0;
        case kWmActivate:
            OnActivate(m);
            return 0;
        case kWmPaint: {
            RenderDevice* device = App().services.device;
            if (!App().shell.popupOpen && device && device->IsReady() && !IsMoviePlaying()) {
                device->PresentFrame();
            }
            return DefaultWindowProc(m);
        }
        case kWmClose:
            return OnClose(m);
        case kWmEraseBackground:
            return 1;
        case kWmMouseActivate:
            return (m.lParam & 0xFFFF) == kHitClient ? kMaActivateAndEat : kMaActivate;
        case kWmKeyDown:
            OnKeyDown(m);
            return 0;
        case kWmKeyUp:
            OnKeyUp(m);
            return 0;
        case kWmSysKeyDown:
            return 0;
        case kWmCommand:
            return OnCommand(m);
        case kWmSysCommand:
            if (m.wParam == kScScreenSave ||
                (m.wParam == kScMonitorPower && (m.lParam == 1 || m.lParam == 2))) {
                Scene* scene = App().scenes.Current();
                if (scene && !scene->AllowScreenSaver()) return 1;
            }
            return DefaultWindowProc(m);
        case kWmTimer:
            OnTimer();
            return 0;
        case kWmVScroll:
            if (Scene* scene = App().scenes.Current()) {
                if (m.wParam == kSbLineUp || m.wParam == kSbPageUp) scene->OnWheel(0, 0, 120);
                if (m.wParam == kSbLineDown || m.wParam == kSbPageDown) scene->OnWheel(0, 0, -120);
            }
            return 0;
        case kWmMouseMove:
            OnMouseMove(m);
            return 0;
        case kWmLButtonDown:
            OnMouseButton(m, 1);
            return 0;
        case kWmLButtonUp:
            OnMouseButton(m, 0);
            return 0;
        case kWmLButtonDoubleClick:
            OnMouseButton(m, 2);
            return 0;
        case kWmRButtonDown:
            ResetIdleCountdown();
            return 0;
        case kWmRButtonUp:
            HandleRightButtonUp(PointX(m.lParam), PointY(m.lParam));
            return 0;
        case kWmMButtonDown:
            return 0;
        case kWmMButtonUp:
            if (Scene* scene = App().scenes.Current()) scene->OnMiddleClick();
            return 0;
        case kWmMouseWheel:
            if (Scene* scene = App().scenes.Current()) {
                scene->OnWheel(PointX(m.lParam), PointY(m.lParam), SignedHighWord(m.wParam));
            }
            return 0;
        case kWmSizing:
            OnSizing(m);
            return 0;
        case kWmRaiseRequest:
            OnRaiseRequest();
            return 0;
        case kWmQuitSignal:
            App().shell.quitRequested = true;
            return 0;
        default:
            return DefaultWindowProc(m);
    }
}

void ShutdownApp() {
    if (!App().shell.exitSaved) {
        App().shell.exitSaved = true;
        int mode = CurrentDisplayMode();
        SetMode(DisplayMode::kWindow);
        Parameters* parameters = App().services.parameters;
        const PlatformWindow* window = App().services.window;
        if (parameters && window && window->IsOpen()) {
            // The rectangle the window has when restored, even while it is minimised.
            const Rect rect = window->RestoredOuterRect();
            parameters->windowXpos = rect.left;
            parameters->windowYpos = rect.top;
            parameters->windowWidth = rect.Width();
            parameters->windowHeight = rect.Height();
            parameters->windowMode = mode;
            parameters->SaveOrReport();
        }
    }
    Machine().FinishCurrent();
    GetSoundChannels().StopAllSoundChannels(true);
    GetSoundChannels().UpdateSoundChannels();
    Machine().DeleteStashedAndCurrent();
}

std::unique_ptr<PopupMenu> BuildPopupMenu() {
    auto top = std::make_unique<PopupMenu>();
    auto help = std::make_unique<PopupMenu>();
    auto game = std::make_unique<PopupMenu>();
    help->Append(kCmdAbout, "About this application (&A)");
    if (Scene* scene = App().scenes.Current()) scene->AppendContextMenu(*top, *game);
    game->Append(kCmdExit, "Exit Program (&X)");
    if (!App().scenes.Panel()) {
        const int mode = CurrentDisplayMode();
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

void KeepAspectWhileSizing(int edge, Rect* rect, const WindowFrame& frame) {
    if (edge <= 0) return;
    const int frameW = frame.left + frame.right;
    const int frameH = frame.top + frame.bottom;
    int w = rect->Width() - frameW;
    int h = rect->Height() - frameH;
    if (edge == kEdgeLeft || edge == kEdgeRight) {
        h = kPictureHeight * w / kPictureWidth;
    } else {
        w = kPictureWidth * h / kPictureHeight;
    }
    w += frameW;
    h += frameH;
    switch (edge) {
        case kEdgeLeft:
        case kEdgeBottomLeft:
            rect->bottom = rect->top + h;
            rect->left = rect->right - w;
            break;
        case kEdgeTopLeft:
            rect->top = rect->bottom - h;
            rect->left = rect->right - w;
            break;
        default:
            rect->right = rect->left + w;
            rect->bottom = rect->top + h;
            break;
    }
}

}  // namespace vosk
