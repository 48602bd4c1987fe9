/*
 * Parses the foreground, background and stand picture names. When run, it hands them to the
 * engine's SetScreenImage and reports pictures that did not load.
 */
#include "script/statements/CommandScreen.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {
bool CommandScreen::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() < 2) return true;
    // With three or more words, reading starts one word later; for example, "f b s x" gives
    // foreground f, background b and stand s, and x is ignored.
    const size_t first = tokens.size() == 2 ? 0 : 1;
    // With exactly two words the foreground name is left as it was.
    if (first == 1) SetForeground(tokens[0]);
    SetBackground(tokens[first]);
    SetStand(tokens[first + 1]);
    return true;
}

bool CommandScreen::Execute() {
    if (ScriptEngine* engine = GetEngine())
        ReportPicturesNotLoaded(engine->SetScreenImage(foreground_, background_, stand_));
    return true;
}

}  // namespace vosk
