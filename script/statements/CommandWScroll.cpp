/*
 * Parses a swinging scroll's period and speed and starts it in the engine; the script does not
 * wait.
 */
#include "script/statements/CommandWScroll.h"

#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandWScroll::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // A single word is ignored as well, so target_ stays at the screen width and speed_ at 10.
    if (tokens.size() < 2) return true;
    SetTarget(IntWord(tokens, 0, target_));
    SetSpeed(IntWord(tokens, 1, speed_));
    return true;
}

bool CommandWScroll::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->StartWScroll(target_, speed_);
    return true;
}

}  // namespace vosk
