/*
 * Parse stores the first word as the text, leaving it empty when none arrive.
 */
#include "script/statements/CommandComment.h"

namespace vosk {

bool CommandComment::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetText(tokens[0]);
    return true;
}

}  // namespace vosk
