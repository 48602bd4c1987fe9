#include "script/statements/CommandScreen.h"

#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptEngineContext.h"

namespace vosk {
namespace {

std::string NoneForStar(const std::string& name) {
    return name == "*" ? std::string() : name;
}

}  // namespace

bool CommandScreen::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() < 2) return true;
    const size_t first = tokens.size() == 2 ? 0 : 1;
    if (first == 1) SetForeground(tokens[0]);
    SetBackground(tokens[first]);
    SetStand(tokens[first + 1]);
    return true;
}

bool CommandScreen::Execute() {
    ScriptEngine* engine = GetEngine();
    ScriptEngineContext* context = engine ? engine->GetContext() : nullptr;
    if (!context) return true;
    context->screenFGFilename = NoneForStar(foreground_);
    context->screenBGFilename = NoneForStar(background_);
    context->screenSTFilename = NoneForStar(stand_);
    return true;
}

}  // namespace vosk
