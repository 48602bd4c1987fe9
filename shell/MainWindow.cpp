/*
 * Gives the rest of the program the main window's queue, pointer, capture and display mode through
 * the pointers in App().services. While a pointer is null, each call does nothing or returns false
 * or a default. Pointer positions pass through DisplayMode's stretch mapping and then have the
 * picture viewport's offset taken off or put back.
 */
#include "shell/MainWindow.h"

#include "shell/AppGlobals.h"

#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "shell/DisplayMode.h"

namespace vosk {

void PostMainMessage(u32 message, u64 wParam, i64 lParam) {
    App().messages.Post(message, wParam, lParam);
}

bool GetCursorClientPos(int* x, int* y) {
    PlatformWindow* window = App().services.window;
    return window && window->PointerPosition(x, y);
}

bool SetCursorClientPos(int x, int y) {
    PlatformWindow* window = App().services.window;
    if (!window) return false;
    window->WarpPointer(x, y);
    return true;
}

bool GetCursorGamePos(int* x, int* y) {
    int cx = 0, cy = 0;
    if (!GetCursorClientPos(&cx, &cy)) return false;
    ClientToGame(&cx, &cy);
    const DisplayMode* mode = App().services.displayMode;
    // ClientToGame's result is ignored, so a point left unmapped still has the viewport offset
    // taken off.
    const PictureViewport v = mode ? mode->Viewport() : PictureViewport{};
    *x = cx - v.offsetX;
    *y = cy - v.offsetY;
    return true;
}

void SetMouseCapture(bool captured) {
    if (PlatformWindow* window = App().services.window) window->SetCapture(captured);
}

bool HasMouseCapture() {
    const PlatformWindow* window = App().services.window;
    return window && window->HasCapture();
}

bool ClientToGame(int* x, int* y) {
    const DisplayMode* mode = App().services.displayMode;
    return mode && mode->ClientToGame(x, y);
}

void GameToClient(int* x, int* y) {
    const DisplayMode* mode = App().services.displayMode;
    // A mapping done by the display mode is final; otherwise only the offset is added, e.g. game
    // (10,20) with offset (32,0) becomes client (42,20).
    if (mode && mode->GamePointToClient(x, y)) return;
    const PictureViewport v = mode ? mode->Viewport() : PictureViewport{};
    *x += v.offsetX;
    *y += v.offsetY;
}

bool IsClientAtNativeSize() {
    const PlatformWindow* window = App().services.window;
    if (!window) return false;
    int w = 0, h = 0;
    window->ClientSize(&w, &h);
    // The picture's 1024x640; any other client size, stretched or not, counts as not native.
    return w == 1024 && h == 640;
}

int CurrentDisplayMode() {
    const DisplayMode* mode = App().services.displayMode;
    return mode ? mode->GetDisplayMode() : DisplayMode::kWindow;
}

bool IsFullScreenNow() {
    const DisplayMode* mode = App().services.displayMode;
    return mode && mode->IsFullScreen();
}

bool SwitchDisplayMode(int mode) {
    DisplayMode* display = App().services.displayMode;
    return display && display->SetDisplayMode(mode);
}

}  // namespace vosk
