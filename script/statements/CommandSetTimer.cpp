#include "script/statements/CommandSetTimer.h"

#include <mutex>

#include "core/TickClock.h"
#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandSetTimer::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetValue(ParseIntToken(tokens[0], 0));
    return true;
}

bool CommandSetTimer::Execute() {
    ScriptEngine* engine = GetEngine();
    TickClock* clock = engine ? engine->Env().clock : nullptr;
    if (!clock) return true;
    const std::lock_guard<std::mutex> hold(clock->Lock());
    clock->scriptTimerTicks = static_cast<u32>(value_);
    return true;
}

}  // namespace vosk
