#pragma once
// A pixel rectangle: left and top inclusive, right and bottom exclusive (the Windows RECT rule).
#include "core/Types.h"

namespace vosk {

struct Rect {
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;

    i32 Width() const { return right - left; }
    i32 Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Whether the two share at least one pixel.
    bool Intersects(const Rect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // The pixels the two share; empty when none.
    Rect Intersection(const Rect& o) const {
        return {left > o.left ? left : o.left, top > o.top ? top : o.top,
                right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace vosk
