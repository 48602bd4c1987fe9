#pragma once
// Where the message panel puts its pictures and its two text drawers in each mode. Rectangles
// are in the panel surface's coordinates, right and bottom exclusive; positions are screen
// points of the panel layer's top-left corner.
//
// Modes: 0 no panel; 1 one window at the bottom that grows upwards with its text; 2 a full-screen
// page with a name column; 3 black strips at top and bottom; 4 a full-screen page without
// names; 5 a transparent strip at the bottom; 6 one black strip at the top; 10 the window with
// the speaker's name plate and five buttons. 7, 8 and 9 are no layouts.
#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

// The strip modes' numbers, worked out from the screen size.
struct PanelGeometry {
    i32 stripHeight = 0;  // half of the rows kept free at the bottom of the screen
    i32 bottomStripY = 0;
    i32 panelLeft = 0;  // the centred panel's left margin
    Rect nameBox;
    Rect textBox;
};

PanelGeometry ComputePanelGeometry(i32 screenWidth, i32 screenHeight);

// 0 to 10 without 7, 8 and 9.
bool IsPanelLayoutMode(i32 mode);
// The picture a mode shows when the script names none; null for mode 0 and the modes without a
// layout.
const char* DefaultPanelPicture(i32 mode);

struct PanelPlacement {
    Point panel;             // the panel layer
    bool hasSecond = false;  // the second layer: the top strip, or the button strip of mode 10
    Point second;
};
// `pictureHeight` is the panel picture's height (mode 1 hangs its lower 64 rows below the
// screen).
PanelPlacement PlacePanel(i32 mode, i32 pictureHeight, const PanelGeometry& geometry);

struct DrawerBoxes {
    bool name = false;  // false: the name drawer has no target
    Rect nameBox;
    bool text = false;
    Rect textBox;
};
DrawerBoxes PlaceDrawers(i32 mode, i32 pictureHeight, const PanelGeometry& geometry);

}  // namespace vosk
