#pragma once
// The demo game: what goes into each of its eight archive files ("bg" and "se" each serve two
// readers) and writing them. Entries come from two places: what the builder draws and
// synthesises, and every file under the source folder's "<kind>/" folders (scripts as text,
// "sys/names.txt", anything later screens add), which replaces a drawn entry of the same name.
#include <map>
#include <string>
#include <vector>

#include "core/ArchiveKeys.h"
#include "core/Types.h"

namespace vosk::demo {

// Entry name to contents, for one archive kind.
using ArchiveContents = std::map<std::string, std::vector<u8>>;

// The archive kinds that have files of their own: 0, 1, 3, 4, 5, 6, 7, 9.
const std::vector<int>& DemoArchiveKinds();

// Everything the builder makes itself, by kind.
std::map<int, ArchiveContents> GeneratedContents();
// Adds the files of `sourceFolder`/<kind name>/ (names relative to that folder, "\" between
// folders); false with a reason when a folder cannot be read.
bool AddSourceFiles(const std::string& sourceFolder, std::map<int, ArchiveContents>& contents,
                    std::string* error);
// Writes "<kind name>.paz" for every kind into `outputFolder` (created when missing), keyed and
// wrapped as the engine reads them.
bool WriteArchives(const std::map<int, ArchiveContents>& contents, const ArchiveKeys& keys,
                   const std::string& outputFolder, std::string* error);

// The whole build.
bool BuildDemoGame(const std::string& sourceFolder, const std::string& outputFolder,
                   const ArchiveKeys& keys, std::string* error);

}  // namespace vosk::demo
