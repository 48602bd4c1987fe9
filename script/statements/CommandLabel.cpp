/*
 * Keeps the first word as the label's name and registers it with the pool while the script loads,
 * not when it runs.
 */
#include "script/statements/CommandLabel.h"

#include "script/engine/ScriptPool.h"

namespace vosk {

bool CommandLabel::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetName(tokens[0]);
    return true;
}

bool CommandLabel::OnLoad(ScriptPool* pool) {
    // Without a pool nothing is registered, yet loading still reports success.
    if (pool) pool->AddLabel(name_);
    return true;
}

}  // namespace vosk
