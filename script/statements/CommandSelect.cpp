/*
 * Parses a choice menu into two parallel lists, texts and label targets, and asks the engine to
 * show it; the engine makes the jump once a choice is picked.
 */
#include "script/statements/CommandSelect.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandSelect::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Cleared first so that parsing again does not append to earlier choices.
    texts_.clear();
    targets_.clear();
    // Words past the fourth are ignored; "Yes:end" gives text "Yes" and target "end".
    const size_t count = std::min<size_t>(tokens.size(), 4);
    for (size_t i = 0; i < count; ++i) {
        const std::string& word = tokens[i];
        const size_t colon = word.find(':');
        if (colon == std::string::npos) continue;
        // Both lists grow together, so index i of each belongs to the same choice.
        texts_.push_back(word.substr(0, colon));
        targets_.push_back(word.substr(colon + 1));
    }
    return true;
}

bool CommandSelect::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->StartSelect(texts_, targets_);
    return true;
}

}  // namespace vosk
