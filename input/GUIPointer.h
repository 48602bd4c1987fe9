#pragma once
// The system pointer as the widget managers see it: its position in game coordinates, moving it
// and the mouse capture of the main window. The shell sets the window's implementation as
// App().pointer at start-up; without one the pointer cannot be read (ClickAtCursor declines)
// and capture and moves do nothing, which is what headless tests of the widgets want.
#include "core/Types.h"

namespace vosk {

class GUIPointer {
  public:
    virtual ~GUIPointer() = default;

    // The pointer's position mapped to the 1024 x 640 game picture; false when it cannot be read
    // or mapped.
    virtual bool GetGamePosition(i32& x, i32& y) = 0;
    // Moves the pointer to a point of the game picture.
    virtual void MoveToGamePosition(i32 x, i32 y) = 0;
    // Mouse capture for the main window while a slider knob is dragged.
    virtual void Capture() = 0;
    virtual void ReleaseCapture() = 0;
};

// Not owned; null removes it. Main thread only.

}  // namespace vosk
