/*
 * Builds a screen layout with its reduced size and stores it in App().screenLayout.
 */
#include "shell/ScreenLayout.h"

#include "shell/AppGlobals.h"

namespace vosk {

ScreenLayout MakeScreenLayout(int divisor) {
    const i32 d = divisor < 1 ? 1 : divisor;
    ScreenLayout layout;
    // Integer division, and the other fields keep their defaults: divisor 8 gives 128 x 80,
    // divisor 0 counts as 1 and gives 1024 x 640.
    layout.reducedWidth = layout.screenWidth / d;
    layout.reducedHeight = layout.screenHeight / d;
    return layout;
}

void InitScreenLayout(int divisor) {
    App().screenLayout = MakeScreenLayout(divisor);
}

}  // namespace vosk
