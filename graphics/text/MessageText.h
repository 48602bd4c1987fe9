#pragma once
// Byte-level rules of message text that the text drawer applies: sub-commands first, the
// punctuation that may hang past a line's last start, page escapes to skip.
#include <string>

#include "core/Types.h"

namespace vosk {

// The text rebuilt with every message sub-command (backslash, "x", then the text through the
// closing brace, or to the end when the brace is missing) moved to the front in order of
// appearance, and everything else behind them in order. Sub-commands are only recognised with
// escapes on.
std::string MoveSubCommandsFirst(const std::string& text, bool escapes);

// ".", ",", ")", "?", "!" and the cp1252 right single and double quotation marks (0x92, 0x94)
// and right guillemet (0xBB): drawn on the line even beyond its last start.
bool IsHangingCharacter(u32 code);

// The position after `count` page escapes ("\p") from `position`, or the end of the text when
// there are fewer. Escapes are taken as backslash-letter pairs.
size_t SkipPageEscapes(const std::string& text, size_t position, i32 count);

}  // namespace vosk
