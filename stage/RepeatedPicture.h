#pragma once
// A picture repeated side by side every `period` pixels (the wrapping scroll shows the stage
// picture so), seen through a window whose left edge lies at `windowX` of the first copy.
#include "core/Types.h"

namespace vosk {

// The first copy of the span [left, left + width) of the picture whose right end lies past the
// window's left edge; copy n is shifted n * period to the right. `period` > 0.
inline i64 FirstCopyInWindow(i64 left, i64 width, i64 windowX, i64 period) {
    const i64 behind = windowX - left - width;  // how far the first copy's end lies left of it
    const i64 copies = behind >= 0 ? behind / period : -((-behind + period - 1) / period);
    return copies + 1;
}

}  // namespace vosk
