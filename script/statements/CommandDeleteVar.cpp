#include "script/statements/CommandDeleteVar.h"

#include "script/engine/ScriptEngine.h"
#include "core/Variable.h"
#include "shell/Scene.h"

namespace vosk {

bool CommandDeleteVar::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // A bare ".deleteVar" still runs: it deletes the empty name, which "*" writes elsewhere.
    if (!tokens.empty()) SetVariableName(tokens[0]);
    return true;
}

bool CommandDeleteVar::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    Scene* scene = engine->Env().currentScene ? engine->Env().currentScene() : nullptr;
    for (Variable* store : {engine->GetSystemStore(), engine->GetGameStore()}) {
        if (!store) continue;
        // Remove gives the store's notice and marks it changed: a deletion that is not saved
        // would come back with the next load.
        store->Remove(variableName_, true);
        if (scene) scene->OnVariableRemoved(*store, variableName_);
    }
    return true;
}

}  // namespace vosk
