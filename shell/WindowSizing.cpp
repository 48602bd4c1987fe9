#include "shell/WindowSizing.h"

#include <cstdlib>

namespace vosk {

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;

}  // namespace

void WindowSizing::OnSizing(PlatformWindow& window, int width, int height) {
    if (window.IsMaximised() || window.IsFullScreen() || window.IsMinimised()) return;
    if (width <= 0 || height <= 0) return;
    // Whichever side moved more drives the other, as dragging that edge would.
    const bool heightMoved = std::abs(height - lastHeight_) * kPictureWidth >
                             std::abs(width - lastWidth_) * kPictureHeight;
    Rect rect{0, 0, width, height};
    KeepAspectWhileSizing(heightMoved ? kEdgeBottom : kEdgeRight, &rect, WindowFrame{});
    lastWidth_ = rect.Width();
    lastHeight_ = rect.Height();
    if (rect.Width() != width || rect.Height() != height)
        window.SetClientSize(rect.Width(), rect.Height());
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
