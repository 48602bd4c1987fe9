/*
 * Parses a vertical scroll's target and speed and starts the scroll in the engine without waiting.
 */
#include "script/statements/CommandVScroll.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandVScroll::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // The fallbacks are the members' present values, so on a fresh statement missing words keep
    // the target at 0 and the speed at 10.
    SetTargetY(IntWord(tokens, 0, targetY_));
    SetSpeed(IntWord(tokens, 1, speed_));
    return true;
}

bool CommandVScroll::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->StartVScroll(targetY_, speed_);
    return true;
}

}  // namespace vosk
