/*
 * Parses a music file with its fades and volume. When run, it passes all four values to the
 * engine's PlayBGM.
 */
#include "script/statements/CommandPlayBGM.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandPlayBGM::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.empty()) return true;
    // Resetting here means a reparse starts again from 1, 1 and 100 instead of keeping earlier
    // values.
    SetFadeIn(1);
    SetFadeOut(1);
    SetVolume(100);
    SetFileName(tokens[0]);
    // A present but unreadable fade gives 2, while an absent one stays 1; for example, "song 3 @"
    // gives fade-in 3 and fade-out 2.
    if (tokens.size() >= 2) SetFadeIn(ParseIntToken(tokens[1], 2));
    if (tokens.size() >= 3) SetFadeOut(ParseIntToken(tokens[2], 2));
    if (tokens.size() >= 4) SetVolume(ParseIntToken(tokens[3], 100));
    return true;
}

bool CommandPlayBGM::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->PlayBGM(fileName_, fadeIn_, fadeOut_, volume_);
    return true;
}

}  // namespace vosk
