/*
 * Runs the inherited assignment against the engine's system store instead of the game store;
 * parsing is CommandSet's.
 */
#include "script/statements/CommandSetGlobal.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandSetGlobal::Execute() {
    if (ScriptEngine* engine = GetEngine()) ApplyVariableAssignment(engine->GetSystemStore());
    return true;
}

}  // namespace vosk
