/*
 * Parses a timer value and writes it into the engine's tick counters.
 */
#include "script/statements/CommandSetTimer.h"

#include <mutex>

#include "stage/EngineTicks.h"
#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandSetTimer::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetValue(ParseIntToken(tokens[0], 0));
    return true;
}

bool CommandSetTimer::Execute() {
    ScriptEngine* engine = GetEngine();
    // With no engine or no tick counters, nothing is written and the script goes on.
    EngineTicks* ticks = engine ? engine->Env().ticks : nullptr;
    if (!ticks) return true;
    // A negative value is stored as its unsigned bit pattern, for example -1 as 4294967295.
    ticks->Store(ticks->scriptTimerTicks, static_cast<u32>(value_));
    return true;
}

}  // namespace vosk
