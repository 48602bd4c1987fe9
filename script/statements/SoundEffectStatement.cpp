/*
 * Fills the sound-effect fields from the statement's words, starting again from the defaults
 * whenever words are given.
 */
#include "script/statements/SoundEffectStatement.h"

namespace vosk {

bool SoundEffectStatement::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.empty()) return true;
    // Reset first, so a second parse keeps nothing of the first.
    SetLoop(false);
    SetFadeIn(2);
    SetFadeOut(2);
    SetFileName(tokens[0]);
    if (tokens.size() >= 2) SetLoop(!tokens[1].empty() && tokens[1][0] == 't');
    if (tokens.size() >= 3) SetFadeIn(ParseIntToken(tokens[2], 2));
    if (tokens.size() >= 4) SetFadeOut(ParseIntToken(tokens[3], 2));
    return true;
}

}  // namespace vosk
