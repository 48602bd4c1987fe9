#include "core/ZlibStreams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vosk {

zwrapper::zwrapper() {
    std::memset(&stream_, 0, sizeof stream_);
}

ZDeflator::ZDeflator(u32 bufferSize) {
    Init(bufferSize);
}

ZDeflator::~ZDeflator() {
    (void)Close();
}

void ZDeflator::Init(u32 bufferSize) {
    EndStream();
    std::memset(&stream_, 0, sizeof stream_);
    streamReady_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8,
                                Z_DEFAULT_STRATEGY) == Z_OK;
    buffer_ = std::make_unique<MemBlock>(bufferSize, kMemNew);
    if (buffer_->empty()) buffer_.reset();
}

void ZDeflator::EndStream() {
    if (streamReady_) deflateEnd(&stream_);
    streamReady_ = false;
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
    EndStream();
    file_.Close();
    return false;
}

// The stream's state is let go even when no file was ever opened: zlib holds it from Init on.
bool ZDeflator::Close() {
    bool ok = true;
    if (file_.IsOpen()) {
        if (wroteSomething_) {
            ok = Flush(true);
            if (streamReady_) ok = (deflateEnd(&stream_) == Z_OK) && ok;
            streamReady_ = false;
        }
        file_.Close();
    }
    EndStream();
    return ok;
}

bool ZDeflator::WriteRaw(const void* data, u32 length) {
    return file_.Write(data, length) == static_cast<i32>(length);
}

ZInflator::ZInflator(u32 bufferSize) {
    Init(bufferSize);
}

ZInflator::~ZInflator() {
    (void)Close();
}

void ZInflator::Init(u32 bufferSize) {
    EndStream();
    std::memset(&stream_, 0, sizeof stream_);
    streamReady_ = inflateInit(&stream_) == Z_OK;
    buffer_ = std::make_unique<MemBlock>(bufferSize, kMemNew);
    if (buffer_->empty()) buffer_.reset();
}

void ZInflator::EndStream() {
    if (streamReady_) inflateEnd(&stream_);
    streamReady_ = false;
}

bool ZInflator::Open(const std::string& name) {
    if (!buffer_) return false;
    damage_.clear();
    outputMayBeDamaged_ = false;
    if (!file_.Open(name)) return false;
    u32 header = 0;
    if (file_.Read(&header, 4) != 4) {
        damage_ = "shorter than its 4-byte header word";
        return false;
    }
    if (header != 0) {
        damage_ = "its header word is " + std::to_string(header) + ", not 0";
        return false;
    }
    stream_.avail_in = 0;
    stream_.next_out = nullptr;
    stream_.avail_out = 0;
    stream_.next_in = buffer_->pointer;
    ended_ = failed_ = false;
    lineAt_ = lineEnd_ = 0;
    return true;
}

int ZInflator::Fail(std::string damage) {
    failed_ = true;
    if (damage_.empty()) damage_ = std::move(damage);
    EndStream();
    file_.Close();
    return -1;
}

// The bytes inflated before damage are good (a seen-pictures file holds the player's progress,
// and the next save of it writes only what was read): they are handed out, and the next call
// tells the failure.
int ZInflator::FailAfter(int result, u32 produced) {
    // Damage inside the data may have garbled what came out before zlib could tell (a checksum
    // fails only at the end); a stream cut short or a bad header word leaves it whole.
    outputMayBeDamaged_ = true;
    (void)Fail(DescribeInflateFailure(result));
    return produced > 0 ? static_cast<int>(produced) : -1;
}

std::string ZInflator::DescribeInflateFailure(int result) const {
    switch (result) {
        case Z_NEED_DICT:
            return "its compressed data asks for a preset dictionary, which these files never "
                   "use";
        case Z_MEM_ERROR:
            return "there is no memory to inflate it";
        default:
            return std::string("its compressed data is damaged (") +
                   (stream_.msg ? stream_.msg : zError(result)) + ")";
    }
}

bool ZInflator::Refill() {
    const i32 got = file_.Read(buffer_->pointer, buffer_->size);
    if (got <= 0) return false;
    stream_.next_in = buffer_->pointer;
    stream_.avail_in = static_cast<u32>(got);
    return true;
}

// Empty stored blocks and headers produce nothing, so one refill may not be enough: the loop
// stops only at real output, at the stream's end or at damage.
int ZInflator::Inflate(void* destination, u32 count) {
    if (failed_ || ended_) return failed_ ? -1 : 0;
    if (!streamReady_ || !file_.IsOpen()) return Fail({});  // no file or no memory: no damage
    stream_.next_out = static_cast<Bytef*>(destination);
    stream_.avail_out = count;
    while (stream_.avail_out == count && count != 0) {
        if (stream_.avail_in == 0 && !Refill()) {
            // A file of the header word alone holds an empty stream; anything else is cut short.
            // The end of the file counts only once the data read so far inflates to nothing
            // more, so a cut file gives every byte before the cut. Asking zlib to finish the
            // stream at the end of the file instead would fail that call and drop what it
            // inflated last: names of pictures the player has already seen.
            if (stream_.total_in != 0) return Fail("its compressed data is cut short");
            ended_ = true;
            break;
        }
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        if (result != Z_OK) return FailAfter(result, count - stream_.avail_out);
    }
    return static_cast<int>(count - stream_.avail_out);
}

u32 ZInflator::TakeFromLineBlock(void* destination, u32 count) {
    const u32 taken = static_cast<u32>(std::min<size_t>(count, lineEnd_ - lineAt_));
    std::memcpy(destination, lineBlock_.data() + lineAt_, taken);
    lineAt_ += taken;
    return taken;
}

int ZInflator::Read(void* destination, u32 count) {
    if (lineAt_ < lineEnd_) return static_cast<int>(TakeFromLineBlock(destination, count));
    const int n = Inflate(destination, count);
    return n < 0 ? 0 : n;
}

bool ZInflator::FillLineBlock() {
    constexpr size_t kLineBlockSize = 16384;
    lineBlock_.resize(kLineBlockSize);
    const int n = Inflate(lineBlock_.data(), static_cast<u32>(lineBlock_.size()));
    lineAt_ = 0;
    lineEnd_ = n > 0 ? static_cast<size_t>(n) : 0;
    return n > 0;
}

int ZInflator::ReadLine(std::string& line) {
    line.clear();
    for (;;) {
        if (lineAt_ == lineEnd_ && !FillLineBlock()) return -1;
        const char* begin = lineBlock_.data() + lineAt_;
        const char* end = lineBlock_.data() + lineEnd_;
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\0' || c == '\n'; });
        line.append(begin, stop);
        lineAt_ = static_cast<size_t>(stop - lineBlock_.data());
        if (stop != end) {
            ++lineAt_;
            constexpr size_t kMost = std::numeric_limits<int>::max();
            return static_cast<int>(std::min(line.size() + 1, kMost));
        }
    }
}

bool ZInflator::Close() {
    file_.Close();
    EndStream();
    lineAt_ = lineEnd_ = 0;
    return !failed_;
}

i32 ZInflator::ReadRaw(void* destination, u32 count) {
    return file_.Read(destination, count);
}

}  // namespace vosk
