#include "script/statements/CommandInclude.h"

#include "script/engine/ScriptPool.h"

namespace vosk {

bool CommandInclude::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetFileName(tokens[0]);
    return true;
}

bool CommandInclude::OnLoad(ScriptPool* pool) {
    if (!pool) return false;
    if (pool->Open(fileName_, true)) return true;
    ReportError("#include %s: the script cannot be opened", fileName_.c_str());
    return false;
}

}  // namespace vosk
