#include "shell/ScriptFlags.h"

#include "core/Variable.h"

namespace vosk {

bool ExitFromEventExists() {
    return GetGameVariables().Exists("exitFromEvent");
}

bool ProhibitSaveLoadExists() {
    return GetGameVariables().Exists("prohibitSaveLoad");
}

int GetExitFromEvent() {
    i32 value = 0;
    return GetGameVariables().GetInt("exitFromEvent", value) == 0 ? value : -1;
}

}  // namespace vosk
