#pragma once
// The main window's procedure: input to the open system panel and the current scene, the
// right-click popup menu, the menu and accelerator commands, the window's aspect ratio, muting
// while minimised, the close question, and the exit routine that stores the window placement.
#include <memory>

#include "core/Types.h"
#include "platform/AcceleratorTable.h"
#include "platform/PlatformWindow.h"
#include "platform/PopupMenu.h"
#include "platform/WindowMessages.h"

namespace vosk {

// Handles one message; the answer as the message's sender reads it (0 for most).
i64 MainWindowProc(const WindowMessage& message);
// What the window does with a message the procedure leaves to it: a close destroys the window.
i64 DefaultWindowProc(const WindowMessage& message);

// Mouse input in window coordinates (mapped while stretched, the picture's offset still in):
// to the open panel first, then to the current scene. Only while the window is active.
void DispatchMouse(int x, int y, int state, int move);
// The exit routine: stores the window rectangle and mode once, lets the current scene finish,
// stops the sound channels, deletes the scenes.
void ShutdownApp();

// The right-click menu as it stands now.
std::unique_ptr<PopupMenu> BuildPopupMenu();
// The accelerator keys of the main window.
const AcceleratorTable& MainAccelerators();

// The pointer was used: the idle countdown starts again and a hidden pointer comes back.
void ResetIdleCountdown();
// Hides the pointer after 3 idle seconds in full screen with no panel open; shows it again
// once it is used.
void UpdateCursorVisibility();

// Sides of a window being resized, as the sizing message names them.
enum SizingEdge : int {
    kEdgeLeft = 1,
    kEdgeRight = 2,
    kEdgeTop = 3,
    kEdgeTopLeft = 4,
    kEdgeTopRight = 5,
    kEdgeBottom = 6,
    kEdgeBottomLeft = 7,
    kEdgeBottomRight = 8,
};
// Keeps a client area of 1024:640 in a window rectangle being resized by `edge`.
void KeepAspectWhileSizing(int edge, Rect* rect, const WindowFrame& frame);

}  // namespace vosk
