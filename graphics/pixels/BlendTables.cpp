/*
 * Holds all blend tables in one function-local static and fills them lazily, so each reference
 * handed out is meaningful only after its Build call. The screen and multiply tables are built
 * together behind one flag and the overlay table behind another; each is filled once. The opacity
 * row is refilled whenever a different opacity is asked for, and it records the value it holds.
 */
#include "graphics/pixels/BlendTables.h"

namespace vosk {

namespace {

struct Tables {
    BlendTable multiply{};
    BlendTable screen{};
    BlendTable overlay{};
    OpacityRow opacity{};  // starts as the table of opacity 0
    // Zero matches the zero-filled row, so a first BuildOpacityTable(0) returns without filling
    // anything.
    int opacityValue = 0;
    bool screenMultiplyBuilt = false;
    bool overlayBuilt = false;
};

Tables& TheTables() {
    // Constructed on the first call of any accessor or builder.
    static Tables tables;
    return tables;
}

}  // namespace

const BlendTable& MultiplyTable() {
    return TheTables().multiply;
}
const BlendTable& ScreenTable() {
    return TheTables().screen;
}
const BlendTable& OverlayTable() {
    return TheTables().overlay;
}
const OpacityRow& OpacityTable() {
    return TheTables().opacity;
}
int OpacityTableOpacity() {
    return TheTables().opacityValue;
}

void BuildScreenMultiplyTables() {
    Tables& t = TheTables();
    if (t.screenMultiplyBuilt) return;
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            t.multiply[r][c] = static_cast<u8>(r * c / 255);
            t.screen[r][c] = static_cast<u8>(255 - (255 - r) * (255 - c) / 255);
        }
    }
    t.screenMultiplyBuilt = true;
}

void BuildOverlayTable() {
    Tables& t = TheTables();
    if (t.overlayBuilt) return;
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            const int v = c < 128 ? 2 * r * c / 256 : 255 - (255 - r) * (511 - 2 * c) / 256;
            t.overlay[r][c] = static_cast<u8>(v);
        }
    }
    t.overlayBuilt = true;
}

void BuildOpacityTable(int opacity) {
    Tables& t = TheTables();
    // Only an equal value returns early: 255 then 300 refill the row, though the contents are the
    // same.
    if (opacity == t.opacityValue) return;
    for (int i = 0; i < 256; ++i) {
        // Example: opacity 128 and i = 200 give 25600 / 255, floored to 100.
        t.opacity[i] = static_cast<u8>(opacity >= 255 ? i : (opacity <= 0 ? 0 : i * opacity / 255));
    }
    t.opacityValue = opacity;
}

}  // namespace vosk
