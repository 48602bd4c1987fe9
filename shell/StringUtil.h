#pragma once
// Byte-string helpers shared across the program. Splitting works on single bytes (a cp932
// trail byte equal to a separator splits); empty fields are kept, so k separators give k + 1
// fields. The vectors are appended to, never cleared.
#include <string>
#include <vector>

#include "core/FileReader.h"
#include "core/SjisText.h"  // ToLowerSjis

namespace vosk {

int SplitByComma(const std::string& text, std::vector<std::string>& fields);
// TAB and space are both separators.
int SplitByBlanks(const std::string& text, std::vector<std::string>& fields);
// Any byte of `separators` is a separator.
int SplitByChars(const std::string& text, std::vector<std::string>& fields,
                 const std::string& separators);
// As the plain forms, then empty fields until at least `count` were appended; returns the
// larger of the number of fields and `count`.
int SplitByCommaPadded(const std::string& text, std::vector<std::string>& fields, int count);
int SplitByBlanksPadded(const std::string& text, std::vector<std::string>& fields, int count);

// Whether `text` ends with `suffix` (ASCII case folded with ignoreCase); false when either is
// null, true when both are the same pointer.
bool EndsWith(const char* text, const char* suffix, bool ignoreCase);

// Splits a path after its last "/" or "\": the folder with its separator, and the file name.
void SplitPath(const std::string& path, std::string& folder, std::string& file);

// Appends the lines of an entry: a line ends at CR or LF (CR LF ends one line); a last line
// without an end is appended when not empty. The number appended, or -1 when the entry does
// not open or cannot be read whole.
int ReadArchiveLines(FileReader& reader, const std::string& entry, std::vector<std::string>& lines);

}  // namespace vosk
