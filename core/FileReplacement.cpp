#include "core/FileReplacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace vosk {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename inside the folder durable; a folder that cannot be synced (some file systems
// refuse) does not make the replacement fail, the rename itself has happened.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
    if (target_.empty()) return;
    std::string pattern = target_ + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return;
    ::close(fd);
    tempPath_ = name.data();
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !tempPath_.empty()) std::remove(tempPath_.c_str());
}

bool FileReplacement::Commit() {
    if (committed_ || tempPath_.empty()) return false;
    const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Errors of delayed writes surface here or at close, not at write time.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) return false;
    if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    SyncFolder(FolderOf(target_));
    return true;
}

}  // namespace vosk
