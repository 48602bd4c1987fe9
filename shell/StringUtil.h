#pragma once
// Reading text entries of an archive as lines.
#include <string>
#include <vector>

#include "core/FileReader.h"

namespace vosk {

// Appends the lines of an entry: a line ends at CR or LF (CR LF ends one line); a last line
// without an end is appended when not empty. The number appended, or -1 when the entry does
// not open or cannot be read whole.
int ReadArchiveLines(FileReader& reader, const std::string& entry, std::vector<std::string>& lines);

}  // namespace vosk
