#pragma once
// Readers of statement and macro arguments.
#include <string>
#include <string_view>

#include "core/TextToolkit.h"  // ScanDecimal, which the argument readers build on
#include "core/Types.h"

namespace vosk {

class ScriptPool;

// An empty word gives the default; a word beginning with "@" gives the slot of that "@define"
// name in the pool's macro table (the default without a pool or when the name is not defined);
// anything else reads as "%d", the default when it holds no number.
i32 ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue);

}  // namespace vosk
