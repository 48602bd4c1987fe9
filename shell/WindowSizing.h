#pragma once
// The main window keeps the picture's 1024:640 shape while the user resizes it.
#include "core/Rect.h"
#include "platform/PlatformWindow.h"

namespace vosk {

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

class WindowSizing {
  public:
    // The window's client area became width x height while the user drags its frame: the size
    // is brought back to the picture's shape, unless the window is maximised, full screen or
    // minimised.
    void OnSizing(PlatformWindow& window, int width, int height);

  private:
    // The size this sizing left last time: the platform tells only the new size, so the side
    // that moved more since then is taken as the dragged one.
    int lastWidth_ = 1024;
    int lastHeight_ = 640;
};

}  // namespace vosk
