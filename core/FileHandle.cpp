/*
 * Wraps POSIX descriptors for the engine's plain-file readers and writers. The base class holds
 * the descriptor and the name, and it seeks, reports the position and size, and closes. FReader
 * opens a file read-only and reads either in sequence or at an offset. FWriter creates, truncates
 * or appends, and keeps writing until every byte is out. Every descriptor is opened close-on-exec,
 * and reads and writes repeat a call that a signal interrupted.
 */
#include "core/FileHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace vosk {
namespace {

// Returns one call's count, which may be below count without meaning the end, or -1 with errno
// from the failed call.
i32 RetryingIo(int fd, void* buffer, u32 count, bool write) {
    for (;;) {
        const ssize_t n = write ? ::write(fd, buffer, count) : ::read(fd, buffer, count);
        if (n >= 0) return static_cast<i32>(n);
        if (errno != EINTR) return -1;
    }
}

}  // namespace

bool fileHandle::Seek(i64 position) {
    if (!IsOpen()) return false;
    return lseek(fd_, position, SEEK_SET) != static_cast<off_t>(-1);
}

i64 fileHandle::Tell() {
    if (!IsOpen()) return -1;
    const off_t pos = lseek(fd_, 0, SEEK_CUR);
    return pos == static_cast<off_t>(-1) ? -1 : static_cast<i64>(pos);
}

bool fileHandle::Open(const std::string&) {
    return true;
}

// Both negative values count as closed, so closing twice or after a failed open closes nothing;
// fd_ ends as kNoHandle either way.
void fileHandle::Close() {
    if (IsOpen()) ::close(fd_);
    fd_ = kNoHandle;
}

bool fileHandle::IsOpen() const {
    return fd_ >= 0;
}

u32 fileHandle::GetSize() {
    struct stat st {};
    if (!IsOpen() || fstat(fd_, &st) != 0) return 0;
    return static_cast<u32>(static_cast<u64>(st.st_size));
}

FReader::~FReader() {
    Close();
}

bool FReader::Open(const std::string& name) {
    // The name is kept even when the open fails, so GetFileName can still name the file in a
    // message.
    name_ = name;
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fd_ = kInvalidHandle;
        return false;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A folder opens for reading but gives no bytes: the caller's message needs its cause.
        const int cause = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd_);
        fd_ = kInvalidHandle;
        errno = cause;
        return false;
    }
    return true;
}

std::string WhyFileCannotBeRead(const std::string& path) {
    FReader file;
    // A folder on the way that is missing or is a file: the file is not there.
    if (file.Open(path) || errno == ENOENT || errno == ENOTDIR) return {};
    return std::strerror(errno);
}

i32 FReader::Read(void* buffer, u32 count) {
    if (!IsOpen()) return -1;
    return RetryingIo(fd_, buffer, count, false);
}

i32 FReader::ReadAt(u64 offset, void* buffer, u32 count) {
    if (!IsOpen()) return -1;
    u8* p = static_cast<u8*>(buffer);
    u32 done = 0;
    // pread may deliver fewer bytes than asked, so it is repeated at the advanced offset. Example:
    // count 100, a first pread of 60 and then a failing one give 60; an end of file after 60 gives
    // 60 too.
    while (done < count) {
        const ssize_t n = pread(fd_, p + done, count - done, static_cast<off_t>(offset + done));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<i32>(done) : -1;
        }
        done += static_cast<u32>(n);
    }
    return static_cast<i32>(done);
}

bool FReader::GetFileTime(u32* year, u32* month, u32* day, u32* dayOfWeek, u32* hour, u32* minute,
                          u32* second) {
    struct stat st {};
    if (!IsOpen() || fstat(fd_, &st) != 0) return false;
    std::tm local{};
    const time_t t = st.st_mtim.tv_sec;
    if (!localtime_r(&t, &local)) return false;
    auto put = [](u32* out, int v) {
        if (out) *out = static_cast<u32>(v);
    };
    // tm_year counts from 1900 and tm_mon from 0; tm_wday 0 is Sunday.
    put(year, local.tm_year + 1900);
    put(month, local.tm_mon + 1);
    put(day, local.tm_mday);
    put(dayOfWeek, local.tm_wday);
    put(hour, local.tm_hour);
    put(minute, local.tm_min);
    put(second, local.tm_sec);
    return true;
}

bool FReader::GetFileTimes(timespec* creation, timespec* lastAccess, timespec* lastWrite) {
    struct stat st {};
    if (!IsOpen() || fstat(fd_, &st) != 0) return false;
    if (creation) *creation = st.st_ctim;
    if (lastAccess) *lastAccess = st.st_atim;
    if (lastWrite) *lastWrite = st.st_mtim;
    return true;
}

FWriter::~FWriter() {
    Close();
}

bool FWriter::Open(std::string name, bool append) {
    name_ = std::move(name);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC);
    fd_ = ::open(name_.c_str(), flags, 0644);
    if (fd_ < 0) {
        fd_ = kInvalidHandle;
        return false;
    }
    if (append) lseek(fd_, 0, SEEK_END);
    return true;
}

i32 FWriter::Write(const void* buffer, u32 count) {
    if (!IsOpen()) return -1;
    const u8* p = static_cast<const u8*>(buffer);
    u32 done = 0;
    while (done < count) {
        const i32 n = RetryingIo(fd_, const_cast<u8*>(p + done), count - done, true);
        // A failure after some bytes reports those bytes, so the caller sees how far the file got;
        // -1 only when nothing was written.
        if (n <= 0) return done ? static_cast<i32>(done) : -1;
        done += static_cast<u32>(n);
    }
    return static_cast<i32>(done);
}

}  // namespace vosk
