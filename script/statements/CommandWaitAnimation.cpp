/*
 * Parses a layer id and a flag and hands them to the engine's wait for a motion to end.
 */
#include "script/statements/CommandWaitAnimation.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandWaitAnimation::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // An unreadable id falls back to -1, the any-layer case; without a second word the flag stays
    // false.
    if (!tokens.empty()) SetId(ParseIntToken(tokens[0], -1));
    if (tokens.size() > 1) SetFlag(ParseFlagToken(tokens[1]));
    return true;
}

bool CommandWaitAnimation::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->WaitState22or23(flag_, id_);
    return true;
}

}  // namespace vosk
