/*
 * Parse reads the first word as a flag; Execute hands the engine its opposite, so the scroll runs
 * on unless immediate is set.
 */
#include "script/statements/CommandEndScroll.h"

#include "core/TextToolkit.h"
#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandEndScroll::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    immediate_ = !tokens.empty() && ReadsAsTrue(tokens[0]);
    return true;
}

bool CommandEndScroll::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->EndScroll(!immediate_);
    return true;
}

}  // namespace vosk
