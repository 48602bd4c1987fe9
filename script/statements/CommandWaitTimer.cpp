/*
 * Parses a timer target and has the engine hold the script until the script timer reaches it.
 */
#include "script/statements/CommandWaitTimer.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandWaitTimer::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetTarget(ParseIntToken(tokens[0], 0));
    return true;
}

bool CommandWaitTimer::Execute() {
    // The target is passed unsigned, so -2 arrives as 4294967294.
    if (ScriptEngine* engine = GetEngine()) engine->WaitTimer(static_cast<u32>(target_));
    return true;
}

}  // namespace vosk
