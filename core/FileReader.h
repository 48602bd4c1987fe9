#pragma once
// The abstract reader of game data: sources (archives or folders, numbered 0 to 9) are mounted
// first, then one entry at a time is opened by name and read sequentially with seeks.
// A reader is used by one thread at a time.
#include <memory>
#include <string>
#include <utility>

#include "core/Types.h"

namespace vosk {

// Why an entry could not be opened or read, as the reader found it where it failed.
struct EntryFailure {
    std::string file;   // the archive file looked in ("bg.paz", "bg1.paz"); empty when none
    std::string cause;  // "not listed", "data cut short: needs ...", "inflate failed: ..."
    // The entry is simply not there (rather than there and unreadable): a lookup may go on to
    // the next place.
    bool absent = false;
};

// The tail a log line puts after the entry it names: ` in "bg.paz": not listed`, or `: cause`
// without a file; empty when nothing was recorded.
std::string DescribeFailure(const EntryFailure& failure);

class FileReader {
  public:
    virtual ~FileReader() = default;

    // Closes everything, then mounts `base` as source 0.
    [[nodiscard]] virtual bool Open(const char* base) = 0;
    // Mounts one source under number 0 to 9.
    virtual bool AddSource(const char* name, u32 number) = 0;
    // Closes the open entry, then every source.
    [[nodiscard]] virtual bool CloseSources() = 0;
    // Opens one entry; the previous one is closed first.
    [[nodiscard]] virtual bool OpenEntry(const char* name) = 0;
    // Storage mode of the open entry: 0 stored, 1 zlib-compressed.
    virtual u32 GetEntryMode() = 0;
    // Bytes copied from the current position; 0 at the end; -1 on failure.
    virtual i32 Read(void* buffer, u32 count) = 0;
    [[nodiscard]] virtual bool Seek(u32 position) = 0;
    [[nodiscard]] virtual bool CloseEntry() = 0;
    [[nodiscard]] virtual bool Close() = 0;
    // Size of the open entry as Read delivers it.
    virtual u32 GetSize() = 0;
    // A new reader of the same class over the same sources, with no entry open.
    virtual std::unique_ptr<FileReader> Clone() = 0;
    // Name of the open entry as the reader resolved it.
    virtual const std::string& GetName() const = 0;
    // The archive file the open entry lies in ("bg.paz", "bg1.paz" for a patch); empty when no
    // entry is open or the reader reads no archive.
    virtual std::string EntryFile() const { return {}; }

    i32 ReadData(void* buffer, u32 count) { return Read(buffer, count); }

    [[nodiscard]] bool OpenEntry(const std::string& name) { return OpenEntry(name.c_str()); }

    // Why the last OpenEntry, Seek or Read failed; kept through CloseEntry, so that a caller
    // may close first and tell afterwards, and cleared by the next OpenEntry.
    const EntryFailure& LastFailure() const { return failure_; }

  protected:
    // Records why, and gives false for the failing path to return.
    bool Fail(std::string file, std::string cause);
    bool Fail(const EntryFailure& failure) {
        Fail(failure.file, failure.cause);
        failure_.absent = failure.absent;
        return false;
    }
    // The same for an entry that no source holds.
    bool FailAbsent(std::string file, std::string cause) {
        Fail(std::move(file), std::move(cause));
        failure_.absent = true;
        return false;
    }
    void ClearFailure() { failure_ = {}; }

  private:
    EntryFailure failure_;
};

// A picture name may carry its filter list in front, "[...][...]name.png"; the file itself is
// stored under the bare name. The prefix runs from a leading "[" to the last "]" of the name.
// Bytes of the prefix (0 when there is none).
size_t FilterPrefixLength(const std::string& name);
// The name without its filter prefix.
std::string StripFilterPrefix(const std::string& name);

// Archive names compare after folding ASCII capitals; a cp932 lead byte (0x81-0x9F, 0xE0-0xEF)
// takes the next byte with it unchanged. A lead byte at the very end ends the name.
std::string FoldArchiveName(const std::string& name);

}  // namespace vosk
