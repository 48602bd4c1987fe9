#pragma once
// The main window's procedure: dispatches each message to what handles it. Input goes to the
// open system panel and the current scene, a right click that neither takes opens the popup menu
// (shell/MainWindowMenu.h, which also carries out the commands), resizing keeps the picture's
// shape (shell/WindowSizing.h); it mutes while minimised, asks before closing, and runs the exit
// routine that stores the window placement.
#include "core/Types.h"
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

// The pointer was used: the idle countdown starts again and a hidden pointer comes back.
void ResetIdleCountdown();
// Hides the pointer after 3 idle seconds in full screen with no panel open; shows it again
// once it is used.
void UpdateCursorVisibility();

}  // namespace vosk
