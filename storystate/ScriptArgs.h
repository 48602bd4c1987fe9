#pragma once
// The reader of the numbers in statement, message and record arguments.
#include <string_view>

#include "core/Types.h"

namespace vosk {

// Reads a decimal integer the way "%d" does: leading blanks skipped, an optional sign, then the
// digits up to the first other character. False when there are no digits. Values beyond the
// 32-bit range are clamped to it.
bool ScanDecimal(std::string_view text, i32& value);

}  // namespace vosk
