/*
 * Handles the main window's messages. MainWindowProc switches on the message. Mouse and key-up
 * input goes to an open system panel before the current scene, window changes go to the render
 * device and display mode, and commands go to RunMenuCommand. Flags in App().shell carry state
 * between handlers and decide what each one skips. Closing runs in order: OnClose confirms,
 * ShutdownApp saves the window's placement and stops scenes and sound, then DefaultWindowProc
 * handles kWmDestroy, releases the device and destroys the window.
 */
#include "shell/MainWindowProc.h"

#include "core/DebugLog.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/TickClock.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowMenu.h"
#include "shell/Parameters.h"
#include "shell/PrimaryVolume.h"
#include "shell/SceneMachine.h"
#include "shell/ShellState.h"
#include "shell/SystemParameters.h"
#include "shell/WindowSizing.h"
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

void HandleRightButtonUp(int x, int y);

void OnSize(const WindowMessage& m) {
    // A maximise restores the volume. A minimise mutes it unless progress in the background is
    // allowed. The first restore after a minimise, tracked by notMinimised, restores it again.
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
    // A playing movie's video window follows the new size through the movie hook, when one is
    // installed.
    if (IsMoviePlaying() && App().movieHooks.updateVideoWindow)
        App().movieHooks.updateVideoWindow();
    if (device && !device->PresentsThroughDevice()) device->ClearTarget();
}

void OnActivate(const WindowMessage& m) {
    // Any non-zero low word of wParam counts as active.
    App().shell.active = LowWord(m.wParam) != 0;
    if (Scene* scene = App().scenes.Current()) scene->OnActivate(App().shell.active);
    // A window in the background stands still. Without a display nobody can bring the window
    // back to the front, so such a run counts as active whatever the driver reports.
    if (RenderDevice* device = App().services.device)
        device->SetPaused(!App().shell.active && MessageBoxHasDisplay());
    if (App().shell.active) {
        App().shell.ctrlAtActivation = (m.modifiers & kModControl) != 0;
    } else if (!App().shell.closing && !App().shell.popupOpen && IsFullScreenNow()) {
        // Another program took the focus: give the display back.
        SwitchDisplayMode(DisplayMode::kWindow);
    }
}

i64 OnClose(const WindowMessage& m) {
    // A requested quit from the automation, a quit signal or the movie path below skips the
    // confirmation.
    if (!App().shell.quitRequested) {
        if (ShowStringTableMessage(kStrConfirmExit, kMbYesNo | kMbIconQuestion | kMbDefButton2) !=
            kIdYes)
            return 0;
        App().shell.closing = true;
        // While a movie plays, a confirmed close only stops it and marks quitRequested. The main
        // loop posts kWmClose again on its next pass, and that close goes straight to shutdown.
        if (IsMoviePlaying()) {
            StopMovie();
            App().shell.quitRequested = true;
            return 0;
        }
    }
    App().shell.closing = true;
    // Runs before DefaultWindowProc destroys the window, so the window's placement can still be
    // read and saved.
    ShutdownApp();
    return DefaultWindowProc(m);
}

void OnDestroy() {
    if (IsMoviePlaying()) StopMovie();
    // The quit is only queued; PumpMessages takes it on a later peek and ends the main loop with
    // code 0.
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
    // The Apps key gets the right-click handling at the pointer, or at the picture's centre
    // (512,320) when there is no window to read the pointer from.
    if (vk == kVkApps) {
        int x = kPictureWidth / 2, y = kPictureHeight / 2;
        GetCursorClientPos(&x, &y);
        HandleRightButtonUp(x, y);
        return;
    }
    if (SystemPanel* panel = App().scenes.Panel()) {
        // A panel that takes the key keeps it from the scene; key downs never go to the panel.
        if (panel->OnKey(vk, m.lParam)) return;
    }
    if (Scene* scene = App().scenes.Current()) scene->OnKeyUp(vk, m.lParam);
}

void OnTimer() {
    int x = 0, y = 0;
    if (!GetCursorClientPos(&x, &y)) return;
    // Same conversion as GetCursorGamePos, so the point can be tested against the 1024x640
    // picture.
    ClientToGame(&x, &y);
    const PictureViewport v = CurrentViewport();
    const int gx = x - v.offsetX;
    const int gy = y - v.offsetY;
    // E.g. with offset (0,0), a pointer at game x 1030 is outside and gets a release with no move.
    if (gx < 0 || gx >= kPictureWidth || gy < 0 || gy >= kPictureHeight) {
        // The pointer left the picture: a release out there ends a drag.
        DispatchMouse(x, y, 0, 0);
    }
}

void OnMouseButton(const WindowMessage& m, int state) {
    ResetIdleCountdown();
    if (!App().scenes.Current()) return;
    // The point in lParam is in client coordinates; DispatchMouse takes off the viewport offset
    // after this mapping.
    int x = PointX(m.lParam), y = PointY(m.lParam);
    ClientToGame(&x, &y);
    DispatchMouse(x, y, state, 0);
}

void OnMouseMove(const WindowMessage& m) {
    // Refilling the countdown shows a pointer hidden for idleness.
    App().pointerIdle.countdown = PointerIdle::kIdleUnits;
    UpdateCursorVisibility();
    int x = PointX(m.lParam), y = PointY(m.lParam);
    ClientToGame(&x, &y);
    // A move while the mouse is captured is reported with state 1, as a button still held.
    DispatchMouse(x, y, HasMouseCapture() ? 1 : 0, 1);
}

void OnSizing(const WindowMessage& m) {
    if (PlatformWindow* window = App().services.window)
        KeepWindowShapeWhileSizing(*window, static_cast<int>(m.wParam), PointX(m.lParam),
                                   PointY(m.lParam));
}

void OnRaiseRequest() {
    DebugPrintf("vosk: a second copy was started; this one comes forward\n");
    PlatformWindow* window = App().services.window;
    if (!window) return;
    if (window->IsMinimised()) window->Restore();
    window->Raise();
    // Queues a paint so the picture is presented again once the window is in front.
    PostMainMessage(kWmPaint);
}

void HandleRightButtonUp(int x, int y) {
    ResetIdleCountdown();
    if (Scene* scene = App().scenes.Current()) {
        // The scene, then a system panel, can take the right click; only when neither does is the
        // popup menu shown.
        if (scene->OnRightClick()) return;
    }
    if (SystemPanel* panel = App().scenes.Panel()) {
        if (panel->OnRightClick()) return;
    }
    TrackMainPopupMenu(x, y);
}

}  // namespace

void ResetIdleCountdown() {
    App().pointerIdle.countdown = PointerIdle::kIdleUnits;
    UpdateCursorVisibility();
}

void UpdateCursorVisibility() {
    const u32 idle = App().pointerIdle.countdown.load();
    // The pointer shows as soon as the countdown is non-zero. It hides only at zero in full screen
    // with no panel open, so it never hides in a window.
    if (idle != 0 && App().shell.cursorHidden) {
        ShowPointer(true);
        App().shell.cursorHidden = false;
    } else if (idle == 0 && IsFullScreenNow() && !App().shell.cursorHidden && !App().scenes.Panel()) {
        ShowPointer(false);
        App().shell.cursorHidden = true;
    }
}

void DispatchMouse(int x, int y, int state, int move) {
    // Mouse input is dropped while the window is inactive.
    if (!App().shell.active) return;
    const PictureViewport v = CurrentViewport();
    // Callers pass points already stretch-mapped but still carrying the viewport offset, which
    // comes off here.
    x -= v.offsetX;
    y -= v.offsetY;
    SystemPanel* panel = App().scenes.Panel();
    // A panel that takes the event keeps it from the scene.
    if (!panel || !panel->OnMouse(x, y, state, move)) {
        if (Scene* scene = App().scenes.Current()) scene->OnMouse(x, y, state, move);
    }
    // The screen is updated after every mouse event, except while a movie plays.
    if (!IsMoviePlaying()) {
        if (RenderDevice* device = App().services.device) device->UpdateScreen();
    }
}

i64 DefaultWindowProc(const WindowMessage& m) {
    if (m.message == kWmClose) {
        // Handled synchronously, so scenes are deleted and the quit is queued before the device
        // and the window go.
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
            // A paint presents only with no popup open, a ready device and no movie; the default
            // handling follows either way.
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
            // Only the low 16 bits of lParam hold the hit-test code; a client-area hit gets
            // kMaActivateAndEat and any other gets kMaActivate.
            return (m.lParam & 0xFFFF) == kHitClient ? kMaActivateAndEat : kMaActivate;
        case kWmKeyDown:
            OnKeyDown(m);
            return 0;
        case kWmKeyUp:
            OnKeyUp(m);
            return 0;
        case kWmSysKeyDown:
            // System key downs stop here; Alt+F4 was already turned into a close by
            // DispatchWindowMessage.
            return 0;
        case kWmCommand:
            return RunMenuCommand(m);
        case kWmSysCommand:
            // A screen saver, or a monitor-power request with lParam 1 or 2, is refused (1) while
            // the current scene disallows the screen saver.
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
                // Line and page scrolls become wheel steps of +120 or -120 at point (0,0); other
                // scroll codes are ignored.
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
                // The amount is the signed high word of wParam; the point goes unconverted,
                // without the client-to-game mapping.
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
            // Only sets the flag; RunMainLoop posts kWmClose on its next pass and OnClose then
            // skips the confirmation.
            App().shell.quitRequested = true;
            return 0;
        default:
            return DefaultWindowProc(m);
    }
}

void ShutdownApp() {
    // exitSaved limits the placement save to once per run.
    if (!App().shell.exitSaved) {
        App().shell.exitSaved = true;
        // The mode is read before switching to window mode, so the player's mode is saved
        // alongside the windowed rectangle.
        int mode = CurrentDisplayMode();
        SwitchDisplayMode(DisplayMode::kWindow);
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
    // The scenes are deleted only after every sound channel is stopped and given a final update.
    Machine().FinishCurrent();
    GetSoundChannels().StopAllSoundChannels(true);
    GetSoundChannels().UpdateSoundChannels();
    Machine().DeleteStashedAndCurrent();
}

}  // namespace vosk
