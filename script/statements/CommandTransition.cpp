#include "script/statements/CommandTransition.h"

#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptEngineContext.h"

namespace vosk {

bool CommandTransition::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() < 3) return true;
    SetMethod(ParseIntToken(tokens[0], 0));
    SetRuleImage(tokens[1]);
    SetParameter(ParseIntToken(tokens[2], 0));
    return true;
}

bool CommandTransition::Execute() {
    ScriptEngine* engine = GetEngine();
    ScriptEngineContext* context = engine ? engine->GetContext() : nullptr;
    if (!context) return true;
    context->trMethod = method_;
    context->trRuleFilename = ruleImage_;
    context->trParam = parameter_;
    return true;
}

}  // namespace vosk
