#include "shell/SaveFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/OsUtilities.h"
#include "platform/UserFolders.h"

namespace vosk {

std::string g_ProgramPath;
std::string g_ProgramFolder;
std::string g_SaveFolder;

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ProgramFilePath() {
    std::vector<char> buffer(4096);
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
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (path.back() != '/' && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return IsFolder(path);
}

bool TestSaveFolderWritable(const std::string& folder) {
    const std::string path = folder + kWriteTestFile;
    const bool written = TestFileWritable(path.c_str()) == 0;
    const bool removed = std::remove(path.c_str()) == 0;
    return written && removed;
}

bool InitSaveFolder() {
    g_ProgramPath = ProgramFilePath();
    const auto slash = g_ProgramPath.find_last_of('/');
    g_ProgramFolder = slash == std::string::npos ? "./" : g_ProgramPath.substr(0, slash + 1);
    std::string documents;
    GetDocumentsFolder(documents);
    g_SaveFolder = ChooseSaveFolder(g_ProgramFolder, documents);
    return MakeSureFolderExists(g_SaveFolder) && TestSaveFolderWritable(g_SaveFolder);
}

}  // namespace vosk
