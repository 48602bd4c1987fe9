#include "script/statements/CommandEndScroll.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandEndScroll::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    const char first = tokens.empty() || tokens[0].empty() ? '\0' : tokens[0][0];
    immediate_ = (first >= '1' && first <= '9') || first == 't' || first == 'T';
    return true;
}

bool CommandEndScroll::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->EndScroll(!immediate_);
    return true;
}

}  // namespace vosk
