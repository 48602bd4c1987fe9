/*
 * Execute returns false even without an engine, so the script always ends.
 */
#include "script/statements/CommandEnd.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandEnd::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->EndScript();
    return false;
}

}  // namespace vosk
