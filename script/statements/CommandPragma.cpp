#include "script/statements/CommandPragma.h"

#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "core/Variable.h"

namespace vosk {

bool CommandPragma::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Only blanks after the keyword name no mode either.
    if (tokens.empty() || tokens[0].empty()) {
        ReportIgnoredLine(".pragma needs a mode");
        return true;
    }
    arguments_ = tokens;
    SetMode(tokens[0]);
    return true;
}

bool CommandPragma::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    if (mode_ == "monologue") {
        PassOverMonologue(*engine);
    } else if (mode_ == "skip_disable") {
        engine->SetSkipAllowed(false);
    } else if (mode_ == "skip_enable") {
        engine->SetSkipAllowed(true);
    } else if (mode_ == "disable_control") {
        engine->SetSkipDisabled(true);
    } else if (mode_ == "enable_control") {
        engine->SetSkipDisabled(false);
    } else if (mode_ == "clear_global_variables") {
        // Clearing marks the store changed, so "system.dat" loses the variables too.
        if (Variable* store = engine->GetSystemStore()) store->Clear();
    } else if (mode_ == "clear_local_variables") {
        if (Variable* store = engine->GetGameStore()) store->Clear();
    }
    return true;
}

void CommandPragma::PassOverMonologue(ScriptEngine& engine) const {
    const ScriptPool* pool = engine.GetScriptPool();
    if (!pool) return;
    // The engine already stands on this pragma; the search starts two statements further on,
    // so a "monologue_end" right after it is not the end.
    for (i32 i = engine.GetScriptPosition() + 2;; ++i) {
        const CommandBase* statement = pool->GetStatement(i);
        if (!statement) return;
        if (statement->GetKindId() != GetKindId()) continue;
        const auto* pragma = dynamic_cast<const CommandPragma*>(statement);
        if (pragma && pragma->GetMode() == "monologue_end") {
            engine.JumpTo(i);
            return;
        }
    }
}

}  // namespace vosk
