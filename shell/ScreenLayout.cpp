#include "shell/ScreenLayout.h"

namespace vosk {

ScreenLayout g_ScreenLayout;

void InitScreenLayout(int divisor) {
    const i32 d = divisor < 1 ? 1 : divisor;
    ScreenLayout layout;
    layout.reducedWidth = layout.screenWidth / d;
    layout.reducedHeight = layout.screenHeight / d;
    g_ScreenLayout = layout;
}

}  // namespace vosk
