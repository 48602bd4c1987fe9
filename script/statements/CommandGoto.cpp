#include "script/statements/CommandGoto.h"

#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"

namespace vosk {

bool CommandGoto::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetLabel(tokens[0]);
    return true;
}

bool CommandGoto::Execute() {
    // A bare ".goto" goes to the bare ".label": the empty name is a label like any other.
    JumpToLabel(label_);
    return true;
}

bool CommandGoto::JumpToLabel(const std::string& label) const {
    ScriptEngine* engine = GetEngine();
    const ScriptPool* pool = engine ? engine->GetScriptPool() : nullptr;
    if (!pool) return false;
    const i32 at = pool->FindLabel(label);
    if (at < 0) {
        ReportRunError("label \"" + label + "\" is not in the script; going on");
        return false;
    }
    engine->JumpTo(at);
    return true;
}

}  // namespace vosk
