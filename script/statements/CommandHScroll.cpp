/*
 * Reads a target x and a speed, then hands both to the engine's horizontal scroll when run.
 */
#include "script/statements/CommandHScroll.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandHScroll::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Each field is its own fallback, so a skipped word keeps 0 or 10.
    SetTargetX(IntWord(tokens, 0, targetX_));
    SetSpeed(IntWord(tokens, 1, speed_));
    return true;
}

bool CommandHScroll::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->StartHScroll(targetX_, speed_);
    return true;
}

}  // namespace vosk
