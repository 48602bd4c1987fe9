#pragma once
// The main window keeps the picture's 1024:640 shape while the user resizes it, and stays within
// the desktop's work area.
#include "core/Rect.h"
#include "platform/PlatformWindow.h"

namespace vosk {

class DisplayBackend;

// Keeps a client area of 1024:640 in a window rectangle being resized by `edge` (a SizingEdge of
// platform/WindowMessages.h): dragging the left or right side, the width gives the height; any
// other side or corner, the height gives the width, so the side under the pointer stays there.
void KeepAspectWhileSizing(int edge, Rect* rect, const WindowFrame& frame);
// Shrinks a window rectangle of that shape being resized by `edge`, shape and the sides the drag
// leaves in place kept, until the sides it drags lie within the work area; never below the
// picture's own size. An empty work area limits nothing.
void KeepWithinWorkArea(int edge, Rect* rect, const WindowFrame& frame, const Rect& workArea);
// A window rectangle from the settings (any size and place, edited by hand or left by another
// desktop): its client area's height gives the picture's shape, never below the picture's own
// size, and no larger than a drag of the lower-right corner may make it within the work area;
// it is then moved as far as needed to lie on the work area. An empty work area changes nothing.
void FitWindowToWorkArea(Rect* rect, const WindowFrame& frame, const Rect& workArea);

// The user dragged the window's `edge` and its client area became width x height: the window
// is brought back to the picture's shape within the work area, unless it is maximised, full
// screen or minimised.
void KeepWindowShapeWhileSizing(PlatformWindow& window, int edge, int width, int height);
// A window rectangle brought onto a display (the first one when it lies on none) and fitted to
// that display's work area, with the frame the window system puts around the window now.
Rect FitOntoWorkArea(const DisplayBackend& backend, Rect rect);
// Gives the window the outer rectangle, brought onto a display (the first one when it lies on
// none) and fitted to that display's work area; the window's frame must be known (it shows).
void PlaceWindowOnWorkArea(PlatformWindow& window, Rect rect);

}  // namespace vosk
