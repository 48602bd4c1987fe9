#include "shell/WindowSizing.h"

#include <algorithm>

#include "platform/WindowMessages.h"
#include "shell/DisplayMode.h"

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

// Moves `start` so that a span of `length` from it lies within [low, high), its low end kept
// within when the span is longer. 64 bits: a stored place may lie near the int range's ends.
i32 Within(i64 start, i64 length, i32 low, i32 high) {
    return static_cast<i32>(std::max<i64>(low, std::min<i64>(start, i64{high} - length)));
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

void FitWindowToWorkArea(Rect* rect, const WindowFrame& frame, const Rect& workArea) {
    if (workArea.Width() <= 0 || workArea.Height() <= 0) return;
    // The client area's height, never past the work area's so that the shape's arithmetic stays
    // in range, gives the width; the size is the one a drag of the lower-right corner from the
    // work area's upper-left corner would end at.
    const i64 stored = i64{rect->bottom} - rect->top - FrameHeight(frame);
    const int h = static_cast<int>(
        std::clamp<i64>(stored, kPictureHeight, std::max(workArea.Height(), kPictureHeight)));
    const int w = kPictureWidth * h / kPictureHeight;
    Rect sized{workArea.left, workArea.top, workArea.left, workArea.top};
    PlaceClient(kEdgeBottomRight, &sized, frame, w, h);
    KeepWithinWorkArea(kEdgeBottomRight, &sized, frame, workArea);
    // Then as near to the stored place as the work area lets it be.
    const int width = sized.Width();
    const int height = sized.Height();
    rect->left = Within(rect->left, width, workArea.left, workArea.right);
    rect->top = Within(rect->top, height, workArea.top, workArea.bottom);
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
}

void KeepWindowShapeWhileSizing(PlatformWindow& window, int edge, int width, int height) {
    if (window.IsMaximised() || window.IsFullScreen() || window.IsMinimised()) return;
    if (edge <= 0 || width <= 0 || height <= 0) return;
    const WindowFrame frame = window.Frame();
    const Rect proposed = window.OuterRectForClient(width, height);
    Rect rect = proposed;
    KeepAspectWhileSizing(edge, &rect, frame);
    KeepWithinWorkArea(edge, &rect, frame, UsableBounds(window.DisplayIndex()));
    if (rect != proposed) window.AnswerUserResize(rect);
}

Rect FitOntoWorkArea(const DisplayBackend& backend, Rect rect) {
    const std::vector<Rect> displays = backend.Displays();
    rect = DisplayMode::KeepOnDisplays(rect, displays);
    const int display = std::max(DisplayMode::DisplayHolding(rect, displays), 0);
    FitWindowToWorkArea(&rect, backend.Frame(), backend.WorkArea(display));
    return rect;
}

void PlaceWindowOnWorkArea(PlatformWindow& window, Rect rect) {
    rect = FitOntoWorkArea(PlatformDisplayBackend(window), rect);
    if (rect != window.OuterRect()) window.SetOuterRect(rect);
}

}  // namespace vosk
