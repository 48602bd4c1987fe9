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
    bool operator==(const Rect&) const = default;
};

}  // namespace vosk
