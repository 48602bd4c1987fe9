#pragma once
// Script flags that the window procedure and the game scene ask about, held as variables of the
// game store. Without a store named, the process's game store is asked.
namespace vosk {

class Variable;

// Whether the game variable "exitFromEvent" is set.
bool ExitFromEventExists(const Variable& game);
bool ExitFromEventExists();
// Whether the game variable "prohibitSaveLoad" is set.
bool ProhibitSaveLoadExists(const Variable& game);
bool ProhibitSaveLoadExists();
// The number in "exitFromEvent", -1 when it is not set (0 for a text that is not a number).
int GetExitFromEvent(const Variable& game);
int GetExitFromEvent();

}  // namespace vosk
