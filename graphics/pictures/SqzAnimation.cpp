/*
 * Checks and holds a .sqz file image, and runs one worker thread that inflates its frames into a
 * surface's back buffer. FromFile validates the header and every table entry before construction.
 * StartDecode creates the worker on its first call and otherwise sets signalled_ and notifies
 * wake_. Run then decodes the wanted frame through DecodeFrame, publishes decodedFrame_ under
 * mutex_ and notifies done_, on which WaitIdle waits. Stop, also run by the destructor, sets
 * stop_, wakes the worker and joins it; the worker sets exited_ on leaving after a stop or a
 * failed frame.
 */
#include "graphics/pictures/SqzAnimation.h"

#include <zlib.h>

#include <cstring>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

u32 ReadU32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

}  // namespace

bool SqzAnimation::HasMagic(const u8* data, u32 size) {
    return data && size >= 4 && std::memcmp(data, "SQZ1", 4) == 0;
}

std::unique_ptr<SqzAnimation> SqzAnimation::FromFile(std::unique_ptr<MemBlock> file,
                                                     std::string* error) {
    // The comma operator records the reason and then returns null.
    if (!file || file->empty()) return SetError(error, "no data"), nullptr;
    const u8* data = file->data();
    const u32 size = file->size;
    if (!HasMagic(data, size)) return SetError(error, "not a .sqz file"), nullptr;
    // The magic is tested first, so a file under four bytes reports "not a .sqz file".
    if (size < kHeaderSize) return SetError(error, "header cut short"), nullptr;
    const u32 count = ReadU32(data + 4);
    if (count == 0) return SetError(error, "no frames"), nullptr;
    // Dividing avoids overflowing count * 8: a 28-byte file has room for (28 - 20) / 8 = 1 entry,
    // so a count of 2 is refused.
    if (count > (size - kHeaderSize) / kTableEntrySize)
        return SetError(error, "frame table runs past the end"), nullptr;
    for (u32 i = 0; i < count; ++i) {
        const u8* entry = data + kHeaderSize + static_cast<size_t>(i) * kTableEntrySize;
        const u32 offset = ReadU32(entry), length = ReadU32(entry + 4);
        // offset + length is never computed, so it cannot wrap; an empty frame at offset == size
        // passes.
        if (offset > size || length > size - offset)
            return SetError(error, "frame data runs past the end"), nullptr;
    }
    // The rate is the fifth u32, read as signed.
    const i32 rate = static_cast<i32>(ReadU32(data + 16));
    // Built with new rather than std::make_unique because the constructor is private.
    return std::unique_ptr<SqzAnimation>(new SqzAnimation(std::move(file), count, rate));
}

// Example: 25 frames per second gives 40 ms per frame, and any rate below 1 gives 0.
SqzAnimation::SqzAnimation(std::unique_ptr<MemBlock> file, u32 frameCount, i32 framesPerSecond)
    : file_(std::move(file)),
      frameCount_(frameCount),
      framesPerSecond_(framesPerSecond),
      msPerFrame_(framesPerSecond >= 1 ? 1000.0 / framesPerSecond : 0.0) {
    // Frame 0 is the picture itself; the worker starts on frame 1 (there is none in a
    // one-frame file).
    wantedFrame_.store(frameCount > 1 ? 1 : 0);
}

// Destroying a std::thread that is still joinable terminates the program, and the worker reads
// file_ and the surface, so it is stopped and joined first.
SqzAnimation::~SqzAnimation() {
    Stop();
}

// No bounds check here: index must be below FrameCount; FromFile has checked that each entry lies
// inside the file.
SqzAnimation::Frame SqzAnimation::FrameAt(u32 index) const {
    const u8* entry = file_->data() + kHeaderSize + static_cast<size_t>(index) * kTableEntrySize;
    return Frame{ReadU32(entry), ReadU32(entry + 4)};
}

// The surface is captured on the first call only; later calls wake the worker on that same surface
// and ignore `surface`. signalled_ starts true, so the new thread decodes at once without a
// notification.
void SqzAnimation::StartDecode(ImageSurface& surface, u32 clockNow) {
    if (IsIdle()) return;
    freshFrame_ = true;
    if (!worker_.joinable()) {
        lastClock_ = clockNow;
        worker_ = std::thread(&SqzAnimation::Run, this, &surface);
        return;
    }
    {
        // Setting the flag under the mutex means the worker either sees it in its wait predicate
        // or is already waiting when notify_one arrives.
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    wake_.notify_one();
}

// The predicate also returns on exit so a finished worker does not hold the caller for the whole
// limit, though the result is then still false, as on a timeout.
bool SqzAnimation::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, limit, [this] { return IsIdle() || HasExited(); });
    return IsIdle();
}

// A second call finds no joinable worker and only sets the flags again.
void SqzAnimation::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true, std::memory_order_release);
        signalled_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void SqzAnimation::Run(ImageSurface* surface) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return signalled_; });
            // Several wake-ups before the worker runs collapse into one pass.
            signalled_ = false;
        }
        if (stop_.load(std::memory_order_acquire)) break;
        const i32 frame = WantedFrame();
        // A wake-up with nothing new to decode goes back to waiting.
        if (frame == DecodedFrame()) continue;
        // A failed or stopped decode ends the thread without updating decodedFrame_.
        if (!DecodeFrame(*surface, frame)) break;
        {
            // Published under the lock so a waiter cannot miss the notification.
            std::lock_guard lock(mutex_);
            decodedFrame_.store(frame, std::memory_order_release);
        }
        done_.notify_all();
    }
    {
        std::lock_guard lock(mutex_);
        // exited_ is set under the lock before done_ is notified, so WaitIdle's predicate sees it.
        exited_.store(true, std::memory_order_release);
    }
    done_.notify_all();
}

bool SqzAnimation::DecodeFrame(ImageSurface& surface, i32 frame) {
    if (frame < 0 || static_cast<u32>(frame) >= frameCount_) return false;
    const Frame f = FrameAt(static_cast<u32>(frame));
    z_stream zs{};
    // 15 window bits mean a zlib-wrapped stream with a 32 KiB window; each frame is a separate
    // stream.
    if (inflateInit2(&zs, 15) != Z_OK) return false;
    i32 pitch = 0;
    u8* base = surface.BackBufferAddress(&pitch);
    if (!base) {
        inflateEnd(&zs);
        return false;
    }
    zs.next_in = file_->data() + f.offset;
    zs.avail_in = f.size;
    // Only width * 4 bytes of each row are written, and any padding up to the pitch is left alone.
    const u32 rowBytes = static_cast<u32>(surface.GetWidth()) * 4;
    const i32 rows = surface.GetHeight();
    bool ok = true;
    bool ended = false;
    for (i32 y = 0; y < rows && ok && !ended; ++y) {
        // Checked once per row, so Stop waits at most for one row to inflate.
        if (stop_.load(std::memory_order_relaxed)) {
            ok = false;
            break;
        }
        zs.next_out = base + static_cast<i64>(y) * pitch;
        zs.avail_out = rowBytes;
        // A row may take several calls; a stream that ends early leaves the rows below as they
        // were, and data that runs out before the end is a decode error.
        while (zs.avail_out > 0) {
            const int result = inflate(&zs, Z_NO_FLUSH);
            // The end of the stream stops the outer loop too and counts as success.
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (result != Z_OK) {
                ok = false;
                break;
            }
        }
    }
    // Reached on every path after a non-null BackBufferAddress.
    surface.EndBackBufferAccess();
    inflateEnd(&zs);
    return ok;
}

}  // namespace vosk
