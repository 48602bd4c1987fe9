#include "script/statements/CommandChain.h"

#include "script/engine/ScriptEngine.h"
#include "core/Variable.h"

namespace vosk {

bool CommandChain::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetTarget(tokens[0]);
    // A bare ".chain" is how a story may end; the log still tells an author who forgot a name.
    if (target_.empty()) ReportLine(".chain needs a script name; the script ends here");
    return true;
}

bool CommandChain::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return false;
    engine->EndScript();
    if (Variable* system = engine->GetSystemStore()) {
        // "NEXT" is set after the save, so it is never kept in "system.dat". An empty target
        // leaves none, and the game goes back to the title.
        if (system->IsKeptInFile()) system->SaveFile();
        system->Set("NEXT", target_, true);
    }
    return false;
}

}  // namespace vosk
