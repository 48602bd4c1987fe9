#pragma once
// The ".sqz" side file of an animated picture and the worker that inflates its frames.
//
// File layout (little-endian): "SQZ1", u32 frame count N, two unused u32, i32 frames per second
// (> 0 timed, 0 one frame per presented screen frame, < 0 chosen by a script), then N pairs of
// u32 (offset from the file start, size) and the frames: each one zlib stream that inflates to
// the picture's rows of 32-bit pixels, top row first.
//
// Hand-over without a lock on the pixels: the main thread changes the wanted frame and flips the
// surface's buffers only while the animation is idle (decoded frame == wanted frame); the worker
// writes only the buffer that is not shown and publishes the decoded frame last.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/MemBlock.h"
#include "core/Types.h"

namespace vosk {

class ImageSurface;

class SqzAnimation {
  public:
    static constexpr u32 kHeaderSize = 20;
    static constexpr u32 kTableEntrySize = 8;

    struct Frame {
        u32 offset;
        u32 size;
    };

    // True when the image starts with the "SQZ1" magic.
    static bool HasMagic(const u8* data, u32 size);
    // Takes the file image over after checking its header and that every frame lies inside it;
    // null (and the reason in `error`) when it does not.
    static std::unique_ptr<SqzAnimation> FromFile(std::unique_ptr<MemBlock> file,
                                                  std::string* error = nullptr);

    ~SqzAnimation();
    SqzAnimation(const SqzAnimation&) = delete;
    SqzAnimation& operator=(const SqzAnimation&) = delete;

    u32 FrameCount() const { return frameCount_; }
    i32 FramesPerSecond() const { return framesPerSecond_; }
    Frame FrameAt(u32 index) const;

    // Timing of the timed rate, kept by the player (main thread).
    double MsPerFrame() const { return msPerFrame_; }
    double Remainder() const { return remainder_; }
    void SetRemainder(double ms) { remainder_ = ms; }
    u32 LastClock() const { return lastClock_; }
    void SetLastClock(u32 ticks) { lastClock_ = ticks; }

    i32 DecodedFrame() const { return decodedFrame_.load(std::memory_order_acquire); }
    i32 WantedFrame() const { return wantedFrame_.load(std::memory_order_acquire); }
    // Main thread, only while idle.
    void SetWantedFrame(i32 frame) { wantedFrame_.store(frame, std::memory_order_release); }
    bool IsIdle() const { return DecodedFrame() == WantedFrame(); }
    // The worker ended (stopped, or a frame failed to decode: the animation is frozen).
    bool HasExited() const { return exited_.load(std::memory_order_acquire); }
    bool HasWorker() const { return worker_.joinable(); }
    // Main thread: true once after each decode started by StartDecode, when the back buffer
    // holds a frame that was not shown yet.
    bool TakeFreshFrame() {
        const bool fresh = freshFrame_;
        freshFrame_ = false;
        return fresh;
    }

    // When busy: starts the worker on `surface` the first time (noting `clockNow` as the last
    // clock), else wakes it. Nothing when idle.
    void StartDecode(ImageSurface& surface, u32 clockNow);
    // Waits until idle or the worker has ended, at most `limit`. True when idle.
    bool WaitIdle(std::chrono::milliseconds limit);
    // Ends the worker cooperatively (it checks between rows) and joins it.
    void Stop();

  private:
    SqzAnimation(std::unique_ptr<MemBlock> file, u32 frameCount, i32 framesPerSecond);
    void Run(ImageSurface* surface);
    // Inflates one frame into the surface's back buffer; false on a decode error or a stop.
    [[nodiscard]] bool DecodeFrame(ImageSurface& surface, i32 frame);

    std::unique_ptr<MemBlock> file_;
    u32 frameCount_;
    i32 framesPerSecond_;
    double msPerFrame_;
    double remainder_ = 0.0;
    u32 lastClock_ = 0;
    bool freshFrame_ = false;

    std::atomic<i32> decodedFrame_{0};
    std::atomic<i32> wantedFrame_{1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> exited_{false};

    std::mutex mutex_;
    std::condition_variable wake_;  // the worker waits here for `signalled_`
    std::condition_variable done_;  // waiters for the decoded frame wait here
    bool signalled_ = true;         // starts signalled: the first frame is decoded at once
    std::thread worker_;
};

}  // namespace vosk
