#pragma once
// Where the program lives and where it keeps its per-user files ("sysparams.txt", "system.dat",
// "cgv.dat", saved games): the user's documents folder + "orvane/vosk (English edition)/", or
// "save/" beside the program when there is no documents folder. All three paths end in "/".
#include <string>

namespace vosk {

// The save folder's place beneath the documents folder.
inline constexpr char kSaveFolderBelowDocuments[] = "orvane/vosk (English edition)/";
// The save folder's name beside the program.
inline constexpr char kSaveFolderBesideProgram[] = "save/";
// The file the write test leaves for a moment in the save folder.
inline constexpr char kWriteTestFile[] = "test.tst";

// The documents folder + "orvane/vosk (English edition)/"; false when there is no documents
// folder.
bool GetDocumentsSaveFolder(std::string& out);

// The save folder for a program folder and a documents folder (each ending in "/", the
// documents folder empty when there is none).
std::string ChooseSaveFolder(const std::string& programFolder, const std::string& documents);

// Creates every missing folder of the path; true when the path is a folder afterwards.
bool MakeSureFolderExists(const std::string& path);

// Writes and deletes "test.tst" in the folder; true when both worked.
bool TestSaveFolderWritable(const std::string& folder);

// Fills the program's path and folder from the running program (/proc/self/exe): the folder is
// "./" when the system does not say.
void FindProgramFolder();

// Fills the three paths from the running program and the user's folders, creates the save
// folder and write-tests it; true when the save folder exists and can be written.
[[nodiscard]] bool InitSaveFolder();

}  // namespace vosk
