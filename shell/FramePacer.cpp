#include "shell/FramePacer.h"

namespace vosk {

FramePacer::FramePacer(std::function<Clock::time_point()> now,
                       std::function<void(std::chrono::microseconds)> wait)
    : now_(std::move(now)), wait_(std::move(wait)) {}

void FramePacer::WaitForNextFrame() {
    Clock::time_point now = now_();
    if (!started_) {
        started_ = true;
        due_ = now + kFramePeriod;
        return;
    }
    if (now < due_) {
        wait_(std::chrono::duration_cast<std::chrono::microseconds>(due_ - now));
        now = now_();
    }
    // Woken early by an event: the frame stays due when it was. Late by more than a frame: the
    // missed frames are not made up in a burst.
    if (now < due_) return;
    due_ = now - due_ < kFramePeriod ? due_ + kFramePeriod : now + kFramePeriod;
}

}  // namespace vosk
