#pragma once
// The main window and the services around it that the rest of the program reaches: its message
// queue, the pointer position and capture, and the mapping between window and game points.
// Start-up fills ShellServices; until the window exists the services answer "nothing" (null,
// false), so callers need no other check. Main thread only.
#include "core/Types.h"
#include "platform/WindowMessages.h"

namespace vosk {

class AcceleratorTable;
class Automation;
class CSoundDevice;
class DisplayMode;
class EventPump;
class FontFamilyList;
class ImageSurface;
class JoystickInput;
class MessageQueue;
class Parameters;
class PlatformWindow;
class RenderDevice;
class SingleInstance;
class WindowTimers;

// Nothing here is owned; start-up owns the objects and clears the pointers before they go.
struct ShellServices {
    PlatformWindow* window = nullptr;
    EventPump* pump = nullptr;
    WindowTimers* timers = nullptr;
    RenderDevice* device = nullptr;
    DisplayMode* displayMode = nullptr;
    SingleInstance* instance = nullptr;
    JoystickInput* joystick = nullptr;
    const AcceleratorTable* accelerators = nullptr;
    Parameters* parameters = nullptr;
    CSoundDevice* sound = nullptr;
    // The installed font families, built at start.
    const FontFamilyList* fonts = nullptr;
    // The run's made-up input (null: none) and the picture its "shot" writes; loops of their own
    // (a movie's) step it too.
    Automation* automation = nullptr;
    const ImageSurface* screen = nullptr;
};

// Posts to the main window's queue (App().messages).
void PostMainMessage(u32 message, u64 wParam = 0, i64 lParam = 0);

// The pointer in the window's client coordinates; false without a window.
bool GetCursorClientPos(int* x, int* y);
// Moves the pointer to a point in client coordinates.
bool SetCursorClientPos(int x, int y);
// The pointer in game coordinates (mapped while the picture is stretched, the picture's offset
// taken off): what a click there would report to a scene.
bool GetCursorGamePos(int* x, int* y);
void SetMouseCapture(bool captured);
bool HasMouseCapture();
// Window points to game points with the picture's offset added, while the picture is stretched
// (see DisplayMode::ClientToGame); false and unchanged otherwise.
bool ClientToGame(int* x, int* y);
// A game point to the window point a click would have to be made at.
void GameToClient(int* x, int* y);
// True when the window's client area is exactly the picture's size.
bool IsClientAtNativeSize();

// The display mode now (DisplayMode::kWindow before there is one), whether the picture fills
// the screen, and a change of mode (false before there is one or when it is refused).
int CurrentDisplayMode();
bool IsFullScreenNow();
bool SwitchDisplayMode(int mode);

}  // namespace vosk
