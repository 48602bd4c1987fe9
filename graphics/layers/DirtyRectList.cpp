/*
 * Keeps the frame's dirty rectangles apart from one another. Each addition is clipped to the
 * screen and switches off any older rectangle it covers wholly. It is then cut into bands around
 * the first older rectangle it overlaps, and each band is added again by the same rule. Overlap
 * tests are strict, so rectangles that share only an edge stay whole. The bounding box only grows
 * until Clear resets it to its inverted start.
 */
#include "graphics/layers/DirtyRectList.h"

#include <algorithm>

namespace vosk {
namespace {

bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

void Grow(Rect& box, const Rect& r) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
}

}  // namespace

DirtyRectList::DirtyRectList(i32 screenWidth, i32 screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    Clear();
}

void DirtyRectList::Clear() {
    fullScreen_ = false;
    count_ = 0;
    rects_.fill(Rect{});
    valid_.fill(false);
    // Inverted on purpose: the first Grow after a clear takes the added rectangle's own edges.
    bounds_ = {screenWidth_, screenHeight_, 0, 0};
}

void DirtyRectList::MarkFullScreenDirty() {
    fullScreen_ = true;
    count_ = 1;
    bounds_ = {0, 0, screenWidth_, screenHeight_};
    rects_[0] = bounds_;
    valid_[0] = true;
}

bool DirtyRectList::AddDirtyRect(const Rect* rect) {
    if (!rect || fullScreen_) return false;
    // This is checked before clipping, so even an empty rectangle arriving when all 100 slots are
    // used turns the list full screen. Switched-off slots count as used.
    if (count_ >= kSlots) {
        MarkFullScreenDirty();
        return false;
    }
    Rect r = *rect;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screenWidth_);
    r.bottom = std::min(r.bottom, screenHeight_);
    if (r.left >= r.right || r.top >= r.bottom) return false;
    if (r == Rect{0, 0, screenWidth_, screenHeight_}) {
        MarkFullScreenDirty();
        return true;
    }
    Grow(bounds_, r);
    if (count_ > 0) {
        Rect validBox{screenWidth_, screenHeight_, 0, 0};
        bool anyValid = false;
        for (i32 i = 0; i < count_; ++i) {
            if (!valid_[i]) continue;
            Grow(validBox, rects_[i]);
            anyValid = true;
            // The switched-off slot has already widened validBox. The overlap test below can then
            // pass with no valid overlapping slot left; the loop finds none, and r is appended.
            if (Contains(r, rects_[i])) valid_[i] = false;
        }
        if (anyValid && Overlaps(r, validBox)) {
            for (i32 i = 0; i < count_; ++i) {
                // Only the first overlapping slot splits r; the bands meet later slots in their
                // own calls. Example: with slot (0,0,10,10), adding (5,5,15,15) adds the bands
                // (5,10,15,15) and then (10,5,15,10).
                if (valid_[i] && Overlaps(rects_[i], r)) return SplitAround(rects_[i], r);
            }
        }
    }
    Append(r);
    return true;
}

// Adds the parts of `rest` outside `piece` band by band (each split again against the list);
// the part inside `piece` is already covered.
bool DirtyRectList::SplitAround(Rect piece, Rect rest) {
    // Cuts above, then below, then left, then right; because the two overlap, rest ends inside
    // piece. A band that fails, such as one that overflows the list into full screen, stops the
    // cutting and returns false.
    while (!Contains(piece, rest)) {
        Rect band = rest;
        if (rest.top < piece.top) {
            band.bottom = piece.top;
            rest.top = piece.top;
        } else if (rest.bottom > piece.bottom) {
            band.top = piece.bottom;
            rest.bottom = piece.bottom;
        } else if (rest.left < piece.left) {
            band.right = piece.left;
            rest.left = piece.left;
        } else {
            band.left = piece.right;
            rest.right = piece.right;
        }
        if (!AddDirtyRect(&band)) return false;
    }
    return true;
}

void DirtyRectList::Append(const Rect& rect) {
    rects_[static_cast<size_t>(count_)] = rect;
    valid_[static_cast<size_t>(count_)] = true;
    ++count_;
}

void DirtyRectList::WidenToEvenColumns() {
    for (i32 i = 0; i < count_; ++i) {
        Rect& r = rects_[static_cast<size_t>(i)];
        // Example: left 3 becomes 2 and right 7 becomes 8; even edges stay as they are.
        r.left &= ~1;
        r.right = (r.right + 1) & ~1;
    }
}

std::vector<Rect> DirtyRectList::ValidRects() const {
    std::vector<Rect> rects;
    if (fullScreen_) return rects;
    for (i32 slot = 0; slot < count_; ++slot) {
        if (IsValid(slot)) rects.push_back(At(slot));
    }
    return rects;
}

}  // namespace vosk
