#include "script/statements/CommandInclude.h"

#include <string>
#include <vector>

#include "script/engine/ScriptPool.h"

namespace vosk {

bool CommandInclude::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetFileName(tokens[0]);
    return true;
}

bool CommandInclude::OnLoad(ScriptPool* pool) {
    if (!pool) return false;
    // Loading a script inside its own loading would never end: the author is shown the ring.
    const std::vector<std::string> loop = pool->IncludeLoop(fileName_);
    if (!loop.empty()) {
        std::string ring;
        for (const std::string& name : loop) ring += (ring.empty() ? "" : " -> ") + name;
        ReportIgnoredLine("#include %s: include loop %s", fileName_.c_str(), ring.c_str());
        return false;
    }
    // The archive and the cause, as the reader found them: a volume to put back, a copy cut short.
    std::string why;
    if (pool->Open(fileName_, true, &why)) return true;
    ReportIgnoredLine("#include %s: the script cannot be opened%s", fileName_.c_str(), why.c_str());
    return false;
}

}  // namespace vosk
