/*
 * Parses a frame request for a layer's animated picture. On Execute it decodes that frame into the
 * layer's draw surface and marks the layer for redrawing.
 */
#include "script/statements/CommandSqz.h"

#include <algorithm>

#include "core/TextToolkit.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/SqzPlayer.h"
#include "script/engine/ScriptEngine.h"

namespace vosk {
namespace {

}  // namespace

bool CommandSqz::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() < 3 || LowerAscii(tokens[0]) != "frame") return true;
    layerName_ = tokens[1];
    frame_ = ParseIntToken(tokens[2], 0);
    valid_ = true;
    return true;
}

bool CommandSqz::Execute() {
    if (!valid_) return true;
    ScriptEngine* engine = GetEngine();
    // Uses the engine's layer manager when it has one, and otherwise the one from GetLayerManager.
    CLayerManager& layers =
        engine && engine->Env().layers ? *engine->Env().layers : GetLayerManager();
    LayerEntry* layer = layers.FindLayerByName(layerName_);
    ImageSurface* surface = layer ? layer->GetDrawSurface() : nullptr;
    // The layer is invalidated only when decoding returns 0 or more; a negative result leaves it
    // as it was.
    if (surface && WaitSqzDecode(*surface, frame_) >= 0) layers.InvalidateLayer(layer, nullptr);
    return true;
}

std::unique_ptr<CommandBase> CommandSqz::Clone() const {
    // The copy carries only the engine and the kind id; valid_, the layer name and the frame stay
    // at their defaults, so the copy does nothing until it is parsed again.
    auto copy = std::make_unique<CommandSqz>(GetEngine());
    copy->SetKindId(GetKindId());
    return copy;
}

}  // namespace vosk
