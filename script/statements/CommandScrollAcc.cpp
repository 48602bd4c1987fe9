/*
 * Reads the target point, acceleration and click flag in the same way as the scroll statement, and
 * hands them to the engine's StartScrollAcc when run.
 */
#include "script/statements/CommandScrollAcc.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandScrollAcc::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    SetTargetX(IntWord(tokens, 0, targetX_));
    SetTargetY(IntWord(tokens, 1, targetY_));
    // The acceleration replaces the speed word and keeps its current value when the word is
    // skipped or unreadable.
    SetAcceleration(IntWord(tokens, 2, acceleration_));
    // A line of three words or fewer leaves clickEnds_ at its current value.
    if (tokens.size() > 3) SetClickEnds(ParseClickWord(tokens[3]));
    return true;
}

bool CommandScrollAcc::Execute() {
    if (ScriptEngine* engine = GetEngine())
        engine->StartScrollAcc(targetX_, targetY_, acceleration_, clickEnds_);
    return true;
}

}  // namespace vosk
