#pragma once
// The screen layout constants: the picture's size and a few fixed positions that the picture
// code, the message panel and the engine read.
#include "core/Types.h"

namespace vosk {

struct ScreenLayout {
    i32 screenWidth = 1024;
    i32 screenHeight = 640;
    i32 reducedWidth = 1024 / 5;
    i32 reducedHeight = 640 / 5;
    i32 panelOffset = 0;
    i32 choiceMenuPos = 450;
    i32 engineIconX = 1006;
    i32 engineIconY = 496;
};

// The layout whose reduced size is the picture's size divided by `divisor`; a divisor below 1
// counts as 1.
ScreenLayout MakeScreenLayout(int divisor);

// Fills App().screenLayout; the reduced size is the picture's size divided by `divisor` (5 at
// first, 8 once the render device exists). A divisor below 1 counts as 1.
void InitScreenLayout(int divisor);

}  // namespace vosk
