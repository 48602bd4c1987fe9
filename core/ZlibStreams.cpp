#include "core/ZlibStreams.h"

#include <cstring>

namespace vosk {

zwrapper::zwrapper() {
    std::memset(&stream_, 0, sizeof stream_);
}

ZDeflator::ZDeflator(u32 bufferSize) {
    Init(bufferSize);
}

ZDeflator::~ZDeflator() {
    Close();
}

void ZDeflator::Init(u32 bufferSize) {
    if (streamReady_) deflateEnd(&stream_);
    std::memset(&stream_, 0, sizeof stream_);
    streamReady_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8,
                                Z_DEFAULT_STRATEGY) == Z_OK;
    buffer_ = std::make_unique<MemBlock>(bufferSize, kMemNew);
    if (buffer_->empty()) buffer_.reset();
}

bool ZDeflator::Open(const char* name) {
    if (!buffer_) return false;
    const u32 header = 0;
    if (!file_.Open(name ? name : "", false) || file_.Write(&header, 4) != 4) return false;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    stream_.next_out = buffer_->pointer;
    stream_.avail_out = buffer_->size;
    wroteSomething_ = false;
    return true;
}

bool ZDeflator::Write(const void* data, u32 length) {
    stream_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream_.avail_in = length;
    wroteSomething_ = true;
    return Flush(false);
}

bool ZDeflator::Flush(bool finish) {
    if (!file_.IsOpen() || !streamReady_) {
        AbortAndClose();
        return false;
    }
    const int mode = finish ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        const int result = deflate(&stream_, mode);
        if (result != Z_OK && result != Z_STREAM_END) {
            AbortAndClose();
            return false;
        }
        if (!finish && stream_.avail_out != 0) return true;
        const u32 filled = buffer_->size - stream_.avail_out;
        if (filled && file_.Write(buffer_->pointer, filled) != static_cast<i32>(filled)) {
            AbortAndClose();
            return false;
        }
        stream_.next_out = buffer_->pointer;
        stream_.avail_out = buffer_->size;
        if (result == Z_STREAM_END) return true;
    }
}

// A broken stream writes nothing more: the file is closed as it stands.
bool ZDeflator::AbortAndClose() {
    if (streamReady_) deflateEnd(&stream_);
    streamReady_ = false;
    file_.Close();
    return false;
}

// The stream's state is let go even when no file was ever opened: zlib holds it from Init on.
bool ZDeflator::Close() {
    bool ok = true;
    if (file_.IsOpen() && wroteSomething_) ok = Flush(true);
    if (streamReady_) ok = (deflateEnd(&stream_) == Z_OK) && ok;
    streamReady_ = false;
    file_.Close();
    return ok;
}

bool ZDeflator::WriteRaw(const void* data, u32 length) {
    return file_.Write(data, length) == static_cast<i32>(length);
}

ZInflator::ZInflator(u32 bufferSize) {
    Init(bufferSize);
}

ZInflator::~ZInflator() {
    Close();
}

void ZInflator::Init(u32 bufferSize) {
    if (streamReady_) inflateEnd(&stream_);
    std::memset(&stream_, 0, sizeof stream_);
    streamReady_ = inflateInit(&stream_) == Z_OK;
    buffer_ = std::make_unique<MemBlock>(bufferSize, kMemNew);
    if (buffer_->empty()) buffer_.reset();
}

bool ZInflator::Open(const std::string& name) {
    if (!buffer_) return false;
    u32 header = 0;
    if (!file_.Open(name) || file_.Read(&header, 4) != 4 || header != 0) return false;
    stream_.avail_in = 0;
    stream_.next_out = nullptr;
    stream_.avail_out = 0;
    stream_.next_in = buffer_->pointer;
    return true;
}

int ZInflator::InflateStep(void* destination, u32 count) {
    if (!streamReady_) return -1;
    stream_.next_out = static_cast<Bytef*>(destination);
    stream_.avail_out = count;
    int mode = Z_NO_FLUSH;
    if (stream_.avail_in == 0) {
        stream_.next_in = buffer_->pointer;
        const i32 got = file_.Read(buffer_->pointer, buffer_->size);
        stream_.avail_in = got > 0 ? static_cast<u32>(got) : 0;
        if (got <= 0) mode = Z_FINISH;
    }
    const int result = inflate(&stream_, mode);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
        Close();
        return -1;
    }
    // Z_BUF_ERROR only says no progress was possible: the stream has ended or the file ran out.
    return static_cast<int>(count - stream_.avail_out);
}

int ZInflator::Read(void* destination, u32 count) {
    const int n = InflateStep(destination, count);
    return n < 0 ? 0 : n;
}

int ZInflator::ReadLine(std::string& line) {
    line.clear();
    int counted = 0;
    for (;;) {
        char c = 0;
        if (InflateStep(&c, 1) != 1) return -1;
        ++counted;
        if (c == '\0' || c == '\n') return counted;
        line += c;
    }
}

bool ZInflator::Close() {
    const bool wasOpen = file_.IsOpen();
    bool ended = false;
    if (streamReady_) {
        ended = inflateEnd(&stream_) == Z_OK;
        streamReady_ = false;
    }
    file_.Close();
    return !wasOpen || ended;
}

i32 ZInflator::ReadRaw(void* destination, u32 count) {
    return file_.Read(destination, count);
}

}  // namespace vosk
