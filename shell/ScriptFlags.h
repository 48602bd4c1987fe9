#pragma once
// Script flags that the window procedure and the game scene ask about, held as variables of the
// game store.
namespace vosk {

// Whether the game variable "exitFromEvent" is set.
bool ExitFromEventExists();
// Whether the game variable "prohibitSaveLoad" is set.
bool ProhibitSaveLoadExists();
// The number in "exitFromEvent", -1 when it is not set (0 for a text that is not a number).
int GetExitFromEvent();

}  // namespace vosk
