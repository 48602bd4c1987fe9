/*
 * Parses a transition's method, rule picture and parameter, and records them in the engine when
 * the engine has a context.
 */
#include "script/statements/CommandTransition.h"

#include "script/engine/ScriptEngine.h"
#include "storystate/ScriptEngineContext.h"

namespace vosk {

bool CommandTransition::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Each field keeps its default (0, empty, 0) when the line is short.
    if (tokens.size() < 3) return true;
    SetMethod(ParseIntToken(tokens[0], 0));
    SetRuleImage(tokens[1]);
    SetParameter(ParseIntToken(tokens[2], 0));
    return true;
}

bool CommandTransition::Execute() {
    ScriptEngine* engine = GetEngine();
    // Skipped when the engine has no context, since the record is kept in the context.
    if (engine && engine->GetContext())
        engine->SetTransitionRecord(method_, ruleImage_, parameter_);
    return true;
}

}  // namespace vosk
