/*
 * Parse keeps the first word as text; Execute calls the environment's latch-clearing hook only
 * when one is set.
 */
#include "script/statements/CommandDebug.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandDebug::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetText(tokens[0]);
    return true;
}

bool CommandDebug::Execute() {
    ScriptEngine* engine = GetEngine();
    if (engine && engine->Env().clearCtrlLatch) engine->Env().clearCtrlLatch();
    return true;
}

}  // namespace vosk
