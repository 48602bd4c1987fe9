/*
 * Parses a tick count and asks the engine to pause the script for that many ticks.
 */
#include "script/statements/CommandWait.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandWait::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetTicks(ParseIntToken(tokens[0], 0));
    return true;
}

bool CommandWait::Execute() {
    // A negative count becomes a large unsigned one, for example -1 as 4294967295 ticks.
    if (ScriptEngine* engine = GetEngine()) engine->Wait(static_cast<u32>(ticks_));
    return true;
}

}  // namespace vosk
