#include "script/statements/CommandExec.h"

#include "script/engine/ScriptEngine.h"
#include "shell/Scene.h"

namespace vosk {

bool CommandExec::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // A bare ".exec" still runs: the caches are emptied and the scene gets an empty request.
    if (tokens.empty()) return true;
    name_ = tokens[0];
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (i > 1) arguments_ += ' ';
        arguments_ += tokens[i];
    }
    return true;
}

bool CommandExec::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    // What the scene is asked to do may change pictures on disk: none is kept from before.
    engine->EmptyImageCaches();
    if (!engine->Env().currentScene) return true;
    if (Scene* scene = engine->Env().currentScene()) scene->OnExec(name_, arguments_);
    return true;
}

}  // namespace vosk
