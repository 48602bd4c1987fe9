/*
 * Parse fills every field, with missing words giving empty names or -1, and Execute passes them
 * along with Where() so the engine can name the line.
 */
#include "script/statements/CommandEffect.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandEffect::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // An index past the end reads as an empty word.
    const auto word = [&tokens](size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };
    effectName_ = word(0);
    fileName_ = word(1);
    count_ = ParseIntToken(word(2), -1);
    speed_ = ParseIntToken(word(3), -1);
    param_ = ParseIntToken(word(4), -1);
    return true;
}

bool CommandEffect::Execute() {
    if (ScriptEngine* engine = GetEngine())
        engine->StartEffect(effectName_, fileName_, count_, speed_, param_, Where());
    return true;
}

}  // namespace vosk
