/*
 * Reads two script flags from a variable store; each helper without an argument reads the game
 * variables from GetGameVariables().
 */
#include "shell/ScriptFlags.h"

#include "core/Variable.h"

namespace vosk {

bool ExitFromEventExists(const Variable& game) {
    return game.Exists("exitFromEvent");
}

bool ExitFromEventExists() {
    return ExitFromEventExists(GetGameVariables());
}

bool ProhibitSaveLoadExists(const Variable& game) {
    return game.Exists("prohibitSaveLoad");
}

bool ProhibitSaveLoadExists() {
    return ProhibitSaveLoadExists(GetGameVariables());
}

int GetExitFromEvent(const Variable& game) {
    i32 value = 0;
    // Only a GetInt answer of 0 returns the stored value; any other answer gives -1.
    return game.GetInt("exitFromEvent", value) == 0 ? value : -1;
}

int GetExitFromEvent() {
    return GetExitFromEvent(GetGameVariables());
}

}  // namespace vosk
