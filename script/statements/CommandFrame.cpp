/*
 * Parse keeps the first word; Execute hands the engine that name and a flag that is true when the
 * name is empty.
 */
#include "script/statements/CommandFrame.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandFrame::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) fileName_ = tokens[0];
    return true;
}

bool CommandFrame::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->SetFrameImage(fileName_, fileName_.empty());
    return true;
}

}  // namespace vosk
