/*
 * Adapts the character layer manager to the message sub-command interface. Each call first turns a
 * script serial into a layer; when none is found, it does nothing or returns a zero value. Corners
 * given by the script are converted into the point where the layer is shown or moved to.
 */
#include "script/engine/MsgCharLayers.h"

#include "graphics/GraphicsClock.h"

namespace vosk {

CCharLayer* MsgCharLayers::Layer(i32 serial) const {
    // Zero and negative serials give null without a lookup, which matches the 0 that FindById
    // returns for a missing id.
    return serial > 0 ? chars_.FindLayerBySerial(static_cast<u32>(serial)) : nullptr;
}

Point MsgCharLayers::ScriptPoint(const CCharLayer& layer, Point corner) {
    // x moves from the left edge to the layer's centre, and y flips from top-down to bottom-up.
    // For example, a 200x300 layer at corner (100, 50) goes to (200, kScreenHeight - 350).
    return {corner.x + layer.GetWidth() / 2,
            ImageSurface::kScreenHeight - layer.GetHeight() - corner.y};
}

i32 MsgCharLayers::FindById(i32 id) {
    const CCharLayer* layer = chars_.FindById(id);
    return layer ? static_cast<i32>(layer->GetSerial()) : 0;
}

void MsgCharLayers::SetVisible(i32 serial, bool visible) {
    if (CCharLayer* layer = Layer(serial)) layer->SetVisible(visible);
}

void MsgCharLayers::ShowLayerAt(i32 serial, i32 x, i32 y) {
    CCharLayer* layer = Layer(serial);
    if (!layer) return;
    const Point at = ScriptPoint(*layer, {x, y});
    layer->ShowAt(at.x, at.y);
}

Point MsgCharLayers::GetPosition(i32 serial) {
    const CCharLayer* layer = Layer(serial);
    return layer ? layer->Main().position : Point{};
}

void MsgCharLayers::MoveLayer(i32 serial, Point to, i32 ticks, i32 opacity) {
    CCharLayer* layer = Layer(serial);
    if (!layer) return;
    const Point at = ScriptPoint(*layer, to);
    CCharLayer::Move move;
    move.x = at.x, move.y = at.y, move.alpha = opacity;
    // A zero or negative tick count becomes a duration of 0, and the move is timed from the
    // graphics clock's current ticks.
    move.duration = ticks > 0 ? static_cast<u32>(ticks) : 0;
    layer->StartMove(move, GetGraphicsClock().Ticks());
}

bool MsgCharLayers::IsMoving(i32 serial) {
    const CCharLayer* layer = Layer(serial);
    return layer && layer->IsMoving();
}

void MsgCharLayers::EndMove(i32 serial) {
    if (CCharLayer* layer = Layer(serial)) layer->FinishMove();
}

i32 MsgCharLayers::GetAlpha(i32 serial) {
    const CCharLayer* layer = Layer(serial);
    return layer ? layer->GetAlpha() : 0;
}

void MsgCharLayers::SetAlpha(i32 serial, i32 alpha) {
    if (CCharLayer* layer = Layer(serial)) layer->SetAlpha(alpha);
}

i32 MsgCharLayers::LoadChar(i32 id, const std::string& picture) {
    // Only the picture name is passed; the two other names are empty. The serial is then looked up
    // by id, because LoadChar reports only success.
    if (!chars_.LoadChar(id, picture, "", "")) return 0;
    return FindById(id);
}

void MsgCharLayers::SetUsingOverride(i32 serial, bool on) {
    if (CCharLayer* layer = Layer(serial)) layer->SetUsingOverride(on);
}

void MsgCharLayers::ChangeId(i32 serial, i32 id) {
    if (CCharLayer* layer = Layer(serial)) chars_.ChangeId(layer, id);
}

}  // namespace vosk
