#include "core/FileReplacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/FileHandle.h"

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

// Temporary files are named "<target>.tmp" and six letters or digits.
constexpr char kTempMarker[] = ".tmp";
constexpr size_t kTempMarkerLength = sizeof kTempMarker - 1;
constexpr size_t kTempSuffixLength = 6;

std::string RandomSuffix() {
    static constexpr char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kCharacters - 2);
    std::string suffix;
    for (size_t i = 0; i < kTempSuffixLength; ++i) suffix += kCharacters[pick(device)];
    return suffix;
}

bool IsTemporaryName(const std::string& name) {
    if (name.size() <= kTempMarkerLength + kTempSuffixLength) return false;
    const size_t marker = name.size() - kTempSuffixLength - kTempMarkerLength;
    return name.compare(marker, kTempMarkerLength, kTempMarker) == 0 &&
           std::all_of(name.end() - kTempSuffixLength, name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Creates the temporary file; -1 (and an empty path) on failure. The kernel gives a new file
// 0666 less the umask; a replacement takes the old file's bits instead.
int CreateTemporary(const std::string& target, std::string& path) {
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target + kTempMarker + RandomSuffix();
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd >= 0) {
            if (replacing) ::fchmod(fd, old.st_mode & 0777);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    path.clear();
    return -1;
}

}  // namespace

bool SyncFileToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Errors of delayed writes surface here or at close, not at write time. A file system that
    // cannot sync (EINVAL) has nothing held back.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced) errno = syncError;
    return synced && closed;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// Renames unless `to` exists; false with errno EEXIST when it does. A file system that cannot
// refuse to replace in the rename itself gets a second name by a hard link, which the kernel
// refuses to put over an existing name as well.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::string DamagedCopyName(const std::string& path, int number) {
    return path + ".damaged" + (number == 1 ? std::string() : "-" + std::to_string(number));
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    FReader file;
    if (!file.Open(path)) return false;
    char chunk[8192];
    for (;;) {
        const i32 got = file.Read(chunk, sizeof chunk);
        if (got <= 0) return got == 0;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

// Whether `copy` is the file at `path` under a second name or a copy of its bytes. Only a
// regular file under its own name counts: a symbolic link to the file would follow it to the
// file that replaces it, and the damaged bytes would be gone.
bool HoldsTheSameBytes(const std::string& path, const std::string& copy) {
    struct stat a {}, b {};
    if (::stat(path.c_str(), &a) != 0 || ::lstat(copy.c_str(), &b) != 0 || !S_ISREG(b.st_mode))
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
    if (a.st_size != b.st_size) return false;
    std::string first, second;
    return ReadWholeFile(path, first) && ReadWholeFile(copy, second) && first == second;
}

// For file systems without second names: the bytes go to a temporary file, which takes the name
// only once it is whole on disk.
bool CopyWithoutReplacing(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!ReadWholeFile(from, bytes)) return false;
    std::string temp;
    const int fd = CreateTemporary(to, temp);
    if (fd < 0) return false;
    ::close(fd);
    FWriter file;
    const auto size = static_cast<i32>(bytes.size());
    const bool written = file.Open(temp, false) &&
                         file.Write(bytes.data(), static_cast<u32>(size)) == size;
    file.Close();
    if (written && SyncFileToDisk(temp) && RenameWithoutReplacing(temp, to)) return true;
    const int cause = errno;
    ::unlink(temp.c_str());
    errno = cause;
    return false;
}

}  // namespace

std::string KeepDamagedCopy(const std::string& path, const DamagedCopySteps& steps) {
    constexpr int kMostNames = 1000;
    std::string freeName;
    for (int number = 1; number <= kMostNames; ++number) {
        const std::string name = DamagedCopyName(path, number);
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) {
            if (errno != ENOENT) return {};
            if (freeName.empty()) freeName = name;
        } else if (HoldsTheSameBytes(path, name)) {
            return name;
        }
    }
    if (freeName.empty()) {
        errno = EEXIST;
        return {};
    }
    if (!steps.link(path, freeName) && !CopyWithoutReplacing(path, freeName)) return {};
    SyncFolder(FolderOf(path));
    return freeName;
}

FileReplacement::FileReplacement(std::string target, FileCommitSteps steps)
    : target_(std::move(target)), steps_(std::move(steps)) {
    if (target_.empty()) return;
    const int fd = CreateTemporary(target_, tempPath_);
    if (fd >= 0) ::close(fd);
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !tempPath_.empty()) std::remove(tempPath_.c_str());
}

bool FileReplacement::Commit() {
    return Flush() && PutInPlace();
}

// The order keeps the two files a pair wherever the run stops, by a failure or a kill:
// 1. Both new files are flushed to disk: a full disk or an I/O error (which fsync reports) fails
//    the commit while nothing in place has changed.
// 2. The companion's old file is set aside under a temporary name. From here until both new
//    files are in place the target stands without a companion (a save without its picture still
//    loads, with an empty picture), never beside the old companion.
// 3. This file goes in place; when that rename fails, the old companion comes back beside the
//    old file.
// 4. The companion goes in place; the old one set aside is removed.
// A run killed after step 2 leaves the old companion under its temporary name, which the next
// start removes: the target, old before step 3 and new after it, then stands alone. Putting the
// companion first instead would show the old file beside the new companion until step 3.
bool FileReplacement::CommitWith(FileReplacement& companion) {
    if (!Flush()) return false;
    if (!companion.Flush()) {
        error_ = companion.error_;
        return false;
    }
    FileReplacement aside(companion.target_, companion.steps_);  // a free name beside it
    if (aside.tempPath_.empty()) return Fail("cannot set aside the old " + companion.target_);
    const bool setAside = steps_.rename(companion.target_, aside.tempPath_);
    if (!setAside && errno != ENOENT) return Fail("cannot set aside the old " + companion.target_);
    if (!PutInPlace()) {
        if (setAside && !steps_.rename(aside.tempPath_, companion.target_))
            error_ += "; the old " + companion.target_ + " is lost";
        return false;
    }
    (void)companion.PutInPlace();
    return true;
}

bool FileReplacement::Flush() {
    error_.clear();
    if (committed_ || tempPath_.empty()) {
        error_ = committed_ ? target_ + " is in place already"
                            : "cannot make a temporary file beside " + target_;
        return false;
    }
    return steps_.sync(tempPath_) || Fail("cannot write " + target_ + " to disk");
}

bool FileReplacement::PutInPlace() {
    if (!steps_.rename(tempPath_, target_)) return Fail("cannot put " + target_ + " in place");
    committed_ = true;
    SyncFolder(FolderOf(target_));
    return true;
}

bool FileReplacement::Fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && IsTemporaryName(it->path().filename().string()))
            fs::remove(it->path(), ignored);
    }
}

}  // namespace vosk
