#pragma once
// Searches over text made of lines that end with a line feed (the last one may lack it), for
// readers that take a block of lines at once instead of asking for every line: the cost is then
// per block and per line that matters, not per line of the text.
#include <cstddef>
#include <string_view>

namespace vosk {

// The first line feed in [p, end), or end. Lines are short, so eight bytes are tested at a time
// in place rather than through a library call per line.
const char* FindLineFeed(const char* p, const char* end);

// The offset of the first line of `text`, at or after offset `from` (itself a line start), that
// equals `line` whole; npos when there is none. `line` is not empty and holds no line feed.
size_t FindWholeLine(std::string_view text, std::string_view line, size_t from = 0);

// The offset of the first line of `text`, at or after `from` (a line start), whose first byte is
// `a` or `b`; text.size() when there is none.
size_t FindLineStartingWith(std::string_view text, size_t from, char a, char b);

// The first line of `text` that begins with `prefix` and has something after it, as the offset
// just past the prefix; npos when there is none.
size_t FindValueOfPrefixedLine(std::string_view text, std::string_view prefix);

// The lines of `text` that are not empty.
size_t CountNonEmptyLines(std::string_view text);

}  // namespace vosk
