#include "script/statements/CommandExec.h"

#include "script/engine/ScriptEngine.h"
#include "shell/Scene.h"

namespace vosk {

bool CommandExec::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.empty()) {
        ReportError(".exec needs a name");
        return true;
    }
    name_ = tokens[0];
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (i > 1) arguments_ += ' ';
        arguments_ += tokens[i];
    }
    return true;
}

bool CommandExec::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine || !engine->Env().currentScene) return true;
    // The engine keeps no picture caches of its own yet, so there is nothing to empty first.
    if (Scene* scene = engine->Env().currentScene()) scene->OnExec(name_, arguments_);
    return true;
}

}  // namespace vosk
