/*
 * Parses a screen shake's kind, strength and duration and starts the shake in the engine; the
 * script does not wait.
 */
#include "script/statements/CommandShakeScreen.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool CommandShakeScreen::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // With any count other than three, the fields keep their defaults: an empty kind, 0 and 0.
    if (tokens.size() != 3) return true;
    SetKind(tokens[0]);
    SetStrength(IntWord(tokens, 1, 0));
    SetDuration(IntWord(tokens, 2, 0));
    return true;
}

bool CommandShakeScreen::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->StartShake(kind_, strength_, duration_);
    return true;
}

}  // namespace vosk
