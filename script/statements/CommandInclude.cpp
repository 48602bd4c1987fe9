#include "script/statements/CommandInclude.h"

#include "script/engine/ScriptPool.h"

namespace vosk {

bool CommandInclude::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetFileName(tokens[0]);
    return true;
}

bool CommandInclude::OnLoad(ScriptPool* pool) {
    return pool && pool->Open(fileName_, true);
}

}  // namespace vosk
