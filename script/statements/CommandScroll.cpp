/*
 * Reads the target point, speed and click flag, each keeping its current value when absent, and
 * starts the engine's two-axis scroll when run.
 */
#include "script/statements/CommandScroll.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandScroll::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    SetTargetX(IntWord(tokens, 0, targetX_));
    SetTargetY(IntWord(tokens, 1, targetY_));
    SetSpeed(IntWord(tokens, 2, speed_));
    // The click word is read only when present, so a three-word line keeps the default, which lets
    // a click end the scroll.
    if (tokens.size() > 3) SetClickEnds(ParseClickWord(tokens[3]));
    return true;
}

bool CommandScroll::Execute() {
    if (ScriptEngine* engine = GetEngine())
        engine->StartScroll(targetX_, targetY_, speed_, clickEnds_);
    return true;
}

}  // namespace vosk
