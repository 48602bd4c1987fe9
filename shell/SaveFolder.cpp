/*
 * Finds where the program lives, and picks, creates and write-tests the per-user save folder.
 * InitSaveFolder runs the chain. FindProgramFolder fills App().folders. ChooseSaveFolder prefers
 * the documents folder and falls back to the folder beside the program. MakeSureFolderExists
 * creates each missing level, and TestSaveFolderWritable writes and removes a test file.
 */
#include "shell/SaveFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/OsUtilities.h"
#include "platform/UserFolders.h"
#include "shell/AppGlobals.h"

namespace vosk {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ProgramFilePath() {
    std::vector<char> buffer(4096);
    // readlink does not add a terminating null, so one byte is held back and the string is built
    // from the count n; a failure or an empty result gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace

bool GetDocumentsSaveFolder(std::string& out) {
    std::string documents;
    if (!GetDocumentsFolder(documents)) {
        out.clear();
        return false;
    }
    out = documents + kSaveFolderBelowDocuments;
    return true;
}

std::string ChooseSaveFolder(const std::string& programFolder, const std::string& documents) {
    if (!documents.empty()) return documents + kSaveFolderBelowDocuments;
    return programFolder + kSaveFolderBesideProgram;
}

bool MakeSureFolderExists(const std::string& path) {
    if (path.empty()) return false;
    // The search starts at index 1 so that a leading "/" is never made on its own. For example,
    // "/home/u/save/" creates "/home", then "/home/u", then "/home/u/save". A folder that already
    // exists (EEXIST) passes.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // A path ending in "/" had its last part made in the loop. Without the trailing slash, the
    // last part is made here. EEXIST also passes for a plain file, which IsFolder then rejects.
    if (path.back() != '/' && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return IsFolder(path);
}

bool TestSaveFolderWritable(const std::string& folder) {
    const std::string path = folder + kWriteTestFile;
    const bool written = TestFileWritable(path.c_str()) == 0;
    // Remove runs even when the write failed; both steps must succeed for a true result.
    const bool removed = std::remove(path.c_str()) == 0;
    return written && removed;
}

void FindProgramFolder() {
    App().folders.programPath = ProgramFilePath();
    const auto slash = App().folders.programPath.find_last_of('/');
    App().folders.programFolder =
        slash == std::string::npos ? "./" : App().folders.programPath.substr(0, slash + 1);
}

bool InitSaveFolder() {
    FindProgramFolder();
    std::string documents;
    // The result is not checked; the save folder falls back to the one beside the program only
    // when documents is still empty.
    GetDocumentsFolder(documents);
    App().folders.saveFolder = ChooseSaveFolder(App().folders.programFolder, documents);
    // The && stops early, so no write test runs when the folder could not be made.
    return MakeSureFolderExists(App().folders.saveFolder) &&
           TestSaveFolderWritable(App().folders.saveFolder);
}

}  // namespace vosk
