/*
 * Parses a foreground scroll's target x, target y and speed and starts the scroll in the engine;
 * the script goes on.
 */
#include "script/statements/CommandScrollFG.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandScrollFG::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Each fallback is the member's present value, so a missing or unreadable word keeps whatever
    // the member already held.
    SetTargetX(IntWord(tokens, 0, targetX_));
    SetTargetY(IntWord(tokens, 1, targetY_));
    SetSpeed(IntWord(tokens, 2, speed_));
    return true;
}

bool CommandScrollFG::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->StartScrollFG(targetX_, targetY_, speed_);
    return true;
}

}  // namespace vosk
