/*
 * Parses a music playing time and has the engine hold the script until the music passes it.
 */
#include "script/statements/CommandWaitBGM.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandWaitBGM::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetTarget(ParseIntToken(tokens[0], 0));
    return true;
}

bool CommandWaitBGM::Execute() {
    // The target is passed unsigned; for example -1 arrives as 4294967295.
    if (ScriptEngine* engine = GetEngine()) engine->WaitState25(static_cast<u32>(target_));
    return true;
}

}  // namespace vosk
