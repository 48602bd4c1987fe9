#pragma once
// A saved game carries the engine's context as variables of the game store whose names begin
// with "!": spread over the store just before it is written, read back into a fresh context and
// erased when the game is loaded. Numbers are decimal text, angles 16 hexadecimal digits.
#include "storystate/ScriptEngineContext.h"

namespace vosk {

class Variable;

inline constexpr char kContextVariablePrefix[] = "!";
// Only stands 0 to 9 come back from the store.
inline constexpr int kContextStandLimit = 10;

// Sets one variable per field, with change notices. A null store does nothing.
void StoreContextVariables(const ScriptEngineContext& context, Variable* store);
// Fills the context from the store: absent names give empty text, 0 or 0.0. The character-layer
// map is not emptied first; a later duplicate key wins. A null store does nothing.
void RestoreContextVariables(ScriptEngineContext& context, const Variable* store);

}  // namespace vosk
