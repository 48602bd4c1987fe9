#pragma once
// Rewrites a file without ever leaving it half written: the new contents go to a temporary file
// in the same folder, which replaces the old file only once it is wholly on disk. A replacement
// that is not committed removes its temporary file and leaves the old file as it was. The new
// file keeps the old one's permission bits; a file that did not exist gets 0666 less the umask.
#include <unistd.h>

#include <functional>
#include <string>

namespace vosk {

// Flushes a file's delayed writes to disk; false (errno set) when the disk reports an error.
[[nodiscard]] bool SyncFileToDisk(const std::string& path);
// Renames a file over another in the same folder; false (errno set) when it is refused.
[[nodiscard]] bool RenameFile(const std::string& from, const std::string& to);

// The two steps that put a written file in place. Tests give steps that fail as a disk that
// reports an I/O error or is full would, or a refused rename (setting errno).
struct FileCommitSteps {
    std::function<bool(const std::string& path)> sync = SyncFileToDisk;
    std::function<bool(const std::string& from, const std::string& to)> rename = RenameFile;
};

class FileReplacement {
  public:
    explicit FileReplacement(std::string target, FileCommitSteps steps = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The temporary file to write (created empty by the constructor); empty when it could not
    // be created, and then Commit fails.
    const std::string& TempPath() const { return tempPath_; }
    const std::string& Target() const { return target_; }
    // Flushes the temporary file to disk and renames it over the target; false (and the target
    // untouched) when any step fails. Call it after every writer of TempPath() is closed.
    [[nodiscard]] bool Commit();
    // Commits this file together with `companion`, a file that describes it and must never stand
    // beside another version of it (a saved game's picture). False, both targets as they were,
    // when anything fails before this file is in place; true once it is, the companion then in
    // place too unless its own last step failed (its Error() tells), which leaves this file
    // without a companion rather than beside the old one.
    [[nodiscard]] bool CommitWith(FileReplacement& companion);
    // Why the last commit failed, naming the file; empty when nothing failed.
    const std::string& Error() const { return error_; }

  private:
    bool Flush();
    bool PutInPlace();
    bool Fail(const std::string& what);

    std::string target_;
    std::string tempPath_;
    FileCommitSteps steps_;
    bool committed_ = false;
    std::string error_;
};

// Keeps a copy of a file that did not read whole, so that what the damage left unread outlives
// the next write, which replaces the file: "<path>.damaged", or "<path>.damaged-2", "-3"... when
// that name holds another file. The file itself stays where the program reads it until a whole
// new one replaces it: a run that ends before its first write reads the same file again at the
// next start, and a copy already kept of the same bytes is taken again instead of a second one.
// The copy is a second name of the same file where the file system allows it, else a copy of
// its bytes. A file already standing under a name is never replaced. The copy's path; empty
// (errno set) when none can be kept.
struct DamagedCopySteps {
    // Gives the file a second name; false (errno set) when the file system refuses.
    std::function<bool(const std::string& from, const std::string& to)> link = [](
        const std::string& from, const std::string& to) {
        return ::link(from.c_str(), to.c_str()) == 0;
    };
};
std::string KeepDamagedCopy(const std::string& path, const DamagedCopySteps& steps = {});

// Removes the temporary files a replacement left in the folder when the program was killed
// during a write. Only while no replacement in that folder can be running (at start-up).
void RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace vosk
