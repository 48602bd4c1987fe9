#include "shell/WindowSizing.h"

#include <algorithm>

#include "platform/WindowMessages.h"

namespace vosk {

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;

bool DragsLeftSide(int edge) {
    return edge == kEdgeLeft || edge == kEdgeTopLeft || edge == kEdgeBottomLeft;
}

bool DragsTopSide(int edge) {
    return edge == kEdgeTop || edge == kEdgeTopLeft || edge == kEdgeTopRight;
}

int FrameWidth(const WindowFrame& frame) {
    return frame.left + frame.right;
}

int FrameHeight(const WindowFrame& frame) {
    return frame.top + frame.bottom;
}

// Gives the rectangle a client area of width x height, moving only the sides the drag moves.
void PlaceClient(int edge, Rect* rect, const WindowFrame& frame, int width, int height) {
    const int w = width + FrameWidth(frame);
    const int h = height + FrameHeight(frame);
    if (DragsLeftSide(edge)) {
        rect->left = rect->right - w;
    } else {
        rect->right = rect->left + w;
    }
    if (DragsTopSide(edge)) {
        rect->top = rect->bottom - h;
    } else {
        rect->bottom = rect->top + h;
    }
}

}  // namespace

void KeepAspectWhileSizing(int edge, Rect* rect, const WindowFrame& frame) {
    if (edge <= 0) return;
    int w = rect->Width() - FrameWidth(frame);
    int h = rect->Height() - FrameHeight(frame);
    if (edge == kEdgeLeft || edge == kEdgeRight) {
        h = kPictureHeight * w / kPictureWidth;
    } else {
        w = kPictureWidth * h / kPictureHeight;
    }
    PlaceClient(edge, rect, frame, w, h);
}

void KeepWithinWorkArea(int edge, Rect* rect, const WindowFrame& frame, const Rect& workArea) {
    if (edge <= 0 || workArea.Width() <= 0 || workArea.Height() <= 0) return;
    // The room on the dragged sides, the fixed ones where they are.
    const int roomW =
        DragsLeftSide(edge) ? rect->right - workArea.left : workArea.right - rect->left;
    const int roomH =
        DragsTopSide(edge) ? rect->bottom - workArea.top : workArea.bottom - rect->top;
    const int maxW = std::max(std::min(roomW, workArea.Width()) - FrameWidth(frame), kPictureWidth);
    const int maxH =
        std::max(std::min(roomH, workArea.Height()) - FrameHeight(frame), kPictureHeight);
    int w = rect->Width() - FrameWidth(frame);
    int h = rect->Height() - FrameHeight(frame);
    if (w <= maxW && h <= maxH) return;
    if (w > maxW) {
        w = maxW;
        h = kPictureHeight * w / kPictureWidth;
    }
    if (h > maxH) {
        h = maxH;
        w = kPictureWidth * h / kPictureHeight;
    }
    PlaceClient(edge, rect, frame, w, h);
}

void KeepWindowShapeWhileSizing(PlatformWindow& window, int edge, int width, int height) {
    if (window.IsMaximised() || window.IsFullScreen() || window.IsMinimised()) return;
    if (edge <= 0 || width <= 0 || height <= 0) return;
    const WindowFrame frame = window.Frame();
    const Rect proposed = window.OuterRectForClient(width, height);
    Rect rect = proposed;
    KeepAspectWhileSizing(edge, &rect, frame);
    KeepWithinWorkArea(edge, &rect, frame, UsableBounds(window.DisplayIndex()));
    if (rect != proposed) window.SetOuterRect(rect);
}

}  // namespace vosk
