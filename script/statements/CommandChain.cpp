#include "script/statements/CommandChain.h"

#include "script/engine/ScriptEngine.h"
#include "core/Variable.h"

namespace vosk {

bool CommandChain::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.empty()) {
        ReportIgnoredLine(".chain needs a script name");
        return true;
    }
    SetTarget(tokens[0]);
    return true;
}

bool CommandChain::Execute() {
    // A line that names no script does nothing (the log told the author): ending the story
    // there would leave the player with nowhere to go.
    if (target_.empty()) return true;
    ScriptEngine* engine = GetEngine();
    if (!engine) return false;
    engine->EndScript();
    if (Variable* system = engine->GetSystemStore()) {
        // "NEXT" is set after the save, so it is never kept in "system.dat".
        if (system->IsKeptInFile()) system->SaveFile();
        system->Set("NEXT", target_, true);
    }
    return false;
}

}  // namespace vosk
