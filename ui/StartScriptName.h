#pragma once
// The name of the script the next game scene starts: the title writes "test.sc", the extras
// and scene-memory menus their replay scripts, and the game scene reads it when it starts.
#include <string>

namespace vosk {

extern std::string gStartScriptName;

}  // namespace vosk
