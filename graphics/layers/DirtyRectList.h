#pragma once
// The screen rectangles to compose again this frame. Overlapping additions are split into bands
// so that the valid rectangles never overlap; a rectangle wholly covered by a later one is
// switched off but keeps its slot. A 101st rectangle, or one covering the whole screen, turns
// the list into the full-screen state, in which further additions are ignored until Clear.
#include <array>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

class DirtyRectList {
  public:
    static constexpr i32 kSlots = 100;

    // Starts cleared, for a screen of the given size.
    explicit DirtyRectList(i32 screenWidth = 1024, i32 screenHeight = 640);

    void Clear();
    // One rectangle, the whole screen.
    void MarkFullScreenDirty();
    // True when the area is now covered by the list; false when nothing was added: no
    // rectangle, already full screen, empty after clipping to the screen, or the list overflowed
    // into the full-screen state.
    bool AddDirtyRect(const Rect* rect);
    bool AddDirtyRect(const Rect& rect) { return AddDirtyRect(&rect); }

    bool IsFullScreen() const { return fullScreen_; }
    // Slots used, valid or not.
    i32 Count() const { return count_; }
    const Rect& At(i32 slot) const { return rects_[static_cast<size_t>(slot)]; }
    Rect& At(i32 slot) { return rects_[static_cast<size_t>(slot)]; }
    bool IsValid(i32 slot) const { return valid_[static_cast<size_t>(slot)]; }
    // Cleared: (screen width, screen height, 0, 0); full screen: the screen.
    const Rect& BoundingBox() const { return bounds_; }
    i32 ScreenWidth() const { return screenWidth_; }
    i32 ScreenHeight() const { return screenHeight_; }

    // The valid rectangles in slot order; none in the full-screen state (the whole screen is
    // meant) or when cleared.
    std::vector<Rect> ValidRects() const;

    // Left down and right up to even columns, in every slot up to the count; lets the blitters
    // work on pairs of pixels.
    void WidenToEvenColumns();

  private:
    void Append(const Rect& rect);
    bool SplitAround(Rect piece, Rect rest);

    const i32 screenWidth_;
    const i32 screenHeight_;
    bool fullScreen_ = false;
    i32 count_ = 0;
    Rect bounds_;
    std::array<Rect, kSlots> rects_{};
    std::array<bool, kSlots> valid_{};
};

}  // namespace vosk
