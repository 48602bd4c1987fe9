/*
 * Checks a loaded context in two stages. First come the tests that refuse the save outright; then
 * every stage, stand and rotation point, every character-layer line and both colour filters are
 * clamped in place. The refusals come before any clamp, so a refused context is left exactly as it
 * was read.
 */
#include "script/engine/SavedContextCheck.h"

#include <algorithm>
#include <cmath>

#include "stage/chars/CharStateLine.h"
#include "storystate/ScriptEngineContext.h"
#include "ui/MessagePanelLayout.h"

namespace vosk {
namespace {

constexpr i32 kHueLimit = 180;
constexpr i32 kSaturationLimit = 100;

void ClampPosition(i32& value) {
    value = std::clamp(value, -kSavedPositionLimit, kSavedPositionLimit);
}

void ClampPoint(ContextPoint& point) {
    ClampPosition(point.x);
    ClampPosition(point.y);
}

void ClampColourFilter(i32& hue, i32& saturation, i32& value) {
    hue = std::clamp(hue, -kHueLimit, kHueLimit);
    saturation = std::clamp(saturation, -kSaturationLimit, kSaturationLimit);
    // Saturation and value share the ±100 limit, while hue is limited to ±180.
    value = std::clamp(value, -kSaturationLimit, kSaturationLimit);
}

}  // namespace

bool CheckSavedContext(ScriptEngineContext& c, std::string& reason) {
    // Both NaN and the infinities fail isfinite.
    if (!std::isfinite(c.angBG) || !std::isfinite(c.angFG)) {
        reason = "a rotation angle in it is not a number";
        return false;
    }
    if (!IsPanelLayoutMode(c.panelMode)) {
        reason = "it names a message window (" + std::to_string(c.panelMode) +
                 ") this game does not have";
        return false;
    }
    for (i32* position : {&c.stageBGX, &c.stageBGY, &c.stageFGX, &c.stageFGY})
        ClampPosition(*position);
    for (i32& position : c.standPositions) ClampPosition(position);
    for (i32& offset : c.standOffsets) ClampPosition(offset);
    for (ContextPoint* point : {&c.rotBGDest, &c.rotBGSource, &c.rotFGDest, &c.rotFGSource})
        ClampPoint(*point);
    // Each character line adjusts its own positions, with the same clamp passed in as a callback.
    for (auto& [key, line] : c.charLayerLines) AdjustSavedCharPosition(line, ClampPosition);
    ClampColourFilter(c.bgH, c.bgS, c.bgV);
    ClampColourFilter(c.stH, c.stS, c.stV);
    // The music's statement volume stays as the script wrote it: the level it gives is kept
    // within silence and full scale where the music is played.
    return true;
}

}  // namespace vosk
