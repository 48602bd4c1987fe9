#include "script/statements/CommandSqz.h"

#include <algorithm>
#include <cctype>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/SqzPlayer.h"
#include "script/engine/ScriptEngine.h"

namespace vosk {
namespace {

std::string LowerAscii(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return word;
}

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
    CLayerManager& layers =
        engine && engine->Env().layers ? *engine->Env().layers : GetLayerManager();
    LayerEntry* layer = layers.FindLayerByName(layerName_);
    ImageSurface* surface = layer ? layer->GetDrawSurface() : nullptr;
    if (surface && WaitSqzDecode(*surface, frame_) >= 0) layers.InvalidateLayer(layer, nullptr);
    return true;
}

std::unique_ptr<CommandBase> CommandSqz::Clone() const {
    auto copy = std::make_unique<CommandSqz>(GetEngine());
    copy->SetKindId(GetKindId());
    return copy;
}

}  // namespace vosk
