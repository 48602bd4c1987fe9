#include "shell/ScriptFlags.h"

#include "script/engine/Variable.h"

namespace vosk {

bool ExitFromEventExists() {
    return g_GameVariables.Exists("exitFromEvent");
}

bool ProhibitSaveLoadExists() {
    return g_GameVariables.Exists("prohibitSaveLoad");
}

int GetExitFromEvent() {
    i32 value = 0;
    return g_GameVariables.GetInt("exitFromEvent", value) == 0 ? value : -1;
}

}  // namespace vosk
