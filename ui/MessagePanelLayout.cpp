/*
 * Turns a panel mode into positions. ComputePanelGeometry derives the strip boxes from the screen
 * size, and PlacePanel and PlaceDrawers read them, with the panel picture's height, to place the
 * panel layers and the two text drawers. Mode 10 uses fixed numbers, modes 2 and 4 centre a page
 * on the screen, and mode 1 measures from the picture's bottom. No state is kept between calls.
 */
#include "ui/MessagePanelLayout.h"

#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

constexpr i32 kReservedRows = 150;
constexpr i32 kPanelWidth = 968;
constexpr i32 kNameColumn = 110;
constexpr i32 kTextWidth = 858;
constexpr i32 kNameBoxHeight = 64;
constexpr i32 kBelowScreen = 64;  // rows of the mode-1 window under the screen's edge
constexpr i32 kPageWidth = 858;
constexpr i32 kPageWidthNoNames = 748;
constexpr i32 kPageHeight = 576;

constexpr i32 W = ImageSurface::kScreenWidth;
constexpr i32 H = ImageSurface::kScreenHeight;

}  // namespace

PanelGeometry ComputePanelGeometry(i32 screenWidth, i32 screenHeight) {
    PanelGeometry g;
    // 150 reserved rows give a 75-row strip; the name box then starts at (75 - 64) / 2 = 5 and
    // ends at 5 + 64 + 16 = 85.
    g.stripHeight = kReservedRows / 2;
    g.bottomStripY = screenHeight - g.stripHeight;
    // For a 1024-wide screen this is (1024 - 968) / 2 = 28; a screen narrower than 968 gives a
    // negative margin.
    g.panelLeft = (screenWidth - kPanelWidth) / 2;
    const i32 nameTop = (g.stripHeight - kNameBoxHeight) / 2;
    g.nameBox = {g.panelLeft, nameTop, g.panelLeft + kNameColumn, nameTop + kNameBoxHeight + 16};
    g.textBox = {g.nameBox.right, nameTop, g.nameBox.right + kTextWidth, g.nameBox.bottom};
    return g;
}

bool IsPanelLayoutMode(i32 mode) {
    return (mode >= 0 && mode <= 6) || mode == 10;
}

const char* DefaultPanelPicture(i32 mode) {
    switch (mode) {
        case 1:
        case 10:
            return "msgPanel.png";
        case 2:
            return "fullPanel.png";
        case 3:
        case 6:
            return "BLACK1024x75.png";
        case 4:
            return "fullPanel2.png";
        case 5:
            return "TRANS1024x75.png";
        default:
            return nullptr;
    }
}

// Modes 0, 2, 4, 6 and the modes without a layout leave the panel at (0, 0) with no second layer.
PanelPlacement PlacePanel(i32 mode, i32 pictureHeight, const PanelGeometry& geometry) {
    PanelPlacement p;
    switch (mode) {
        case 1:
            // A 300-row picture goes to H - 236, with its lowest 64 rows under the screen;
            // MoveUpWithText lifts it as the text grows.
            p.panel = {0, H - pictureHeight + kBelowScreen};
            break;
        case 3:
        case 5:
            p.panel = {0, geometry.bottomStripY};
            p.hasSecond = true;
            p.second = {0, 0};
            break;
        case 10:
            p.panel = {17, 412};
            p.hasSecond = true;
            p.second = {700, 451};
            break;
        default:
            break;
    }
    return p;
}

DrawerBoxes PlaceDrawers(i32 mode, i32 pictureHeight, const PanelGeometry& geometry) {
    DrawerBoxes d;
    const i32 h = pictureHeight;
    switch (mode) {
        case 1:
            // With h = 300, the name box is {104, 92, 918, 284} and the text box is {104, 92, 940,
            // 300}.
            d = {true, {104, h - 208, 918, h - 16}, true, {104, h - 208, 940, h}};
            break;
        case 2: {
            const i32 x0 = (W - kPageWidth) / 2;
            const i32 y0 = (H - kPageHeight) / 2;
            d = {true,
                 {x0, y0, x0 + kNameColumn, y0 + kPageHeight},
                 true,
                 {x0 + kNameColumn, y0, x0 + kPageWidth, y0 + kPageHeight}};
            break;
        }
        case 4: {
            const i32 x0 = (W - kPageWidthNoNames) / 2;
            const i32 y0 = (H - kPageHeight) / 2;
            // The name box has zero width, and SetMessage draws no name in mode 4.
            d = {true,
                 {x0, y0, x0, y0 + kPageHeight},
                 true,
                 {x0, y0, x0 + kPageWidthNoNames, y0 + kPageHeight}};
            break;
        }
        case 3:
        case 5:
        case 6:
            d = {true, geometry.nameBox, true, geometry.textBox};
            break;
        case 10:
            // The name drawer gets no box; SetMessage shows the speaker through the name plate
            // instead.
            d.text = true;
            d.textBox = {13, 44, 675, 174};
            break;
        default:
            break;
    }
    return d;
}

}  // namespace vosk
