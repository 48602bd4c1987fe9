#pragma once
// Readers of statement and macro arguments.
#include <string>
#include <string_view>

#include "core/Types.h"

namespace vosk {

class ScriptPool;

// Reads a decimal integer the way "%d" does: leading blanks skipped, an optional sign, then the
// digits up to the first other character. False when there are no digits. Values beyond the
// 32-bit range are clamped to it.
bool ScanDecimal(std::string_view text, i32& value);

// An empty word gives the default; a word beginning with "@" gives the slot of that "@define"
// name in the pool's macro table (the default without a pool or when the name is not defined);
// anything else reads as "%d", the default when it holds no number.
i32 ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue);

}  // namespace vosk
