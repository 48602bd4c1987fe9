/*
 * Reads six numbers into the filter array and, when run, copies them into the engine context's
 * background and stand HSV fields; the header's setters and getters share that array.
 */
#include "script/statements/CommandHSV.h"

#include "script/engine/ScriptEngine.h"
#include "storystate/ScriptEngineContext.h"

namespace vosk {

bool CommandHSV::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Any count but six leaves the array as it was (zeros unless SetValues ran), and parsing still
    // succeeds.
    if (tokens.size() != values_.size()) return true;
    // A word that ParseIntToken cannot read becomes 0.
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = ParseIntToken(tokens[i], 0);
    return true;
}

bool CommandHSV::Execute() {
    ScriptEngine* engine = GetEngine();
    ScriptEngineContext* context = engine ? engine->GetContext() : nullptr;
    // Without an engine or context nothing is stored, and the statement still returns true.
    if (!context) return true;
    context->bgH = values_[0];
    context->bgS = values_[1];
    context->bgV = values_[2];
    context->stH = values_[3];
    context->stS = values_[4];
    context->stV = values_[5];
    return true;
}

}  // namespace vosk
