#pragma once
// The two speaker-name tables: the speaker index numbers the names listed in "names.txt" (the
// message panel's name display), the name pairs map a character's name as scripts write it to
// the character's Japanese name (the stage code).
#include <map>
#include <string>
#include <vector>

#include "core/FileReader.h"

namespace vosk {

// Fills `index` from the bytes of a "names.txt": lines end with CR; LF and every other byte
// below 0x20 are dropped; the first line is a header; line n gives its name the number n - 1 (a
// name listed twice keeps its first number); a NUL or the end of the bytes ends the text, and a
// last line without CR is not taken. The header goes to `header` when given.
void ParseSpeakerIndex(const std::vector<char>& bytes, std::map<std::string, int>& index,
                       std::string* header = nullptr);

// Empties App().speakers.index and App().speakers.header and reads "names.txt" from the reader (the
// "sys" archive) into them; a missing entry leaves them empty.
void LoadSpeakerIndex(FileReader& sysReader);
// The name's number, -1 when it is not listed.
int FindSpeakerIndex(const std::string& name);

// Empties App().speakers.pairs and fills it from the built-in table.
void BuildSpeakerNameTable();
// The paired name of a first name, "etc" for a name without a pair; false (and an empty result)
// for an empty name.
bool LookupSpeakerName(const std::string& name, std::string& result);

// Appends "prefix : text" (just the text for an empty prefix) and a line feed unless the text
// ends with one to "debuginfo.txt" in the program's folder.
void WriteDebugInfo(const std::string& prefix, const std::string& text);

}  // namespace vosk
