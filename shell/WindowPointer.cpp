/*
 * Maps the GUIPointer calls onto the main window's cursor and capture functions, converting game
 * to client coordinates for moves; a failed read leaves x and y untouched.
 */
#include "shell/WindowPointer.h"

#include "shell/MainWindow.h"

namespace vosk {

bool WindowPointer::GetGamePosition(i32& x, i32& y) {
    int gx = 0, gy = 0;
    if (!GetCursorGamePos(&gx, &gy)) return false;
    x = gx;
    y = gy;
    return true;
}

void WindowPointer::MoveToGamePosition(i32 x, i32 y) {
    int cx = x, cy = y;
    GameToClient(&cx, &cy);
    SetCursorClientPos(cx, cy);
}

void WindowPointer::Capture() {
    SetMouseCapture(true);
}

void WindowPointer::ReleaseCapture() {
    SetMouseCapture(false);
}

}  // namespace vosk
