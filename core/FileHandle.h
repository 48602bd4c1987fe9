#pragma once
// Plain files as the engine's own writers and non-archive readers use them: one descriptor per
// object, closed by the reader's and writer's destructors.
#include <sys/stat.h>

#include <string>

#include "core/Types.h"

namespace vosk {

class fileHandle {
  public:
    fileHandle() = default;
    virtual ~fileHandle() = default;
    fileHandle(const fileHandle&) = delete;
    fileHandle& operator=(const fileHandle&) = delete;

    // Moves to `position` bytes from the start of the file.
    [[nodiscard]] virtual bool Seek(i64 position);
    // Current position, or -1.
    virtual i64 Tell();
    [[nodiscard]] bool Open(const char* name) { return Open(std::string(name ? name : "")); }
    // The base opens nothing: a writer is opened only with its own Open(name, append).
    [[nodiscard]] virtual bool Open(const std::string& name);
    virtual void Close();
    virtual bool IsOpen() const;
    // Low 32 bits of the file size; 0 when not open.
    virtual u32 GetSize();

    const std::string& GetFileName() const { return name_; }

  protected:
    static constexpr int kNoHandle = -2;       // never opened, or closed
    static constexpr int kInvalidHandle = -1;  // the last open failed

    std::string name_;
    int fd_ = kNoHandle;
};

class FReader : public fileHandle {
  public:
    ~FReader() override;
    using fileHandle::Open;
    [[nodiscard]] bool Open(const std::string& name) override;
    // Bytes read (0 at the end of the file), or -1.
    virtual i32 Read(void* buffer, u32 count);
    // Reads at an absolute offset without moving the file position; bytes read, or -1.
    i32 ReadAt(u64 offset, void* buffer, u32 count);
    // Last-write time in local time; any out-pointer may be null.
    virtual bool GetFileTime(u32* year, u32* month, u32* day, u32* dayOfWeek, u32* hour,
                             u32* minute, u32* second);
    // Status-change, last-access and last-write times; any pointer may be null.
    virtual bool GetFileTimes(timespec* creation, timespec* lastAccess, timespec* lastWrite);
};

class FWriter : public fileHandle {
  public:
    ~FWriter() override;
    using fileHandle::Open;
    // Creates (or truncates) the file; with `append` keeps it and writes at its end.
    [[nodiscard]] virtual bool Open(std::string name, bool append);
    // Bytes written, or -1.
    virtual i32 Write(const void* buffer, u32 count);
};

// Why a file that is there cannot be read ("Permission denied", "Is a directory"); empty when it
// reads or is not there at all.
std::string WhyFileCannotBeRead(const std::string& path);

}  // namespace vosk
