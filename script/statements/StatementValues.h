#pragma once
// How statements read variables: a name is looked up in the game's variables first, then in the
// system's; a text becomes a number the way the scripts have always read it.
#include <string>

#include "core/Types.h"

namespace vosk {

class ScriptEngine;

// The variable's text, or empty when neither store holds the name. No word is taken as a
// literal here: "5" is the name of a variable like any other.
std::string LookUpVariableText(const ScriptEngine& engine, const std::string& name);
// Empty text, text beginning with "@" and text without a leading number read as 0; numbers
// beyond 32 bits are held at the nearest 32-bit value.
i32 ReadScriptInt(const std::string& text);

}  // namespace vosk
