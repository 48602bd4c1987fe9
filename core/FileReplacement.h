#pragma once
// Rewrites a file without ever leaving it half written: the new contents go to a temporary file
// in the same folder, which replaces the old file only once it is wholly on disk. A replacement
// that is not committed removes its temporary file and leaves the old file as it was. The new
// file keeps the old one's permission bits; a file that did not exist gets 0666 less the umask.
#include <string>

namespace vosk {

class FileReplacement {
  public:
    explicit FileReplacement(std::string target);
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

  private:
    std::string target_;
    std::string tempPath_;
    bool committed_ = false;
};

// Removes the temporary files a replacement left in the folder when the program was killed
// during a write. Only while no replacement in that folder can be running (at start-up).
void RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace vosk
