#pragma once
// Paces the main loop at the display's frame rate instead of letting it spin: after a pass the
// loop waits until the next frame is due, or less when an event arrives first (input is taken
// at once). A pass that already waited for the display's refresh, or ran long, waits for
// nothing. Frame timing itself stays with the tick clock; this only decides when to sleep.
#include <chrono>
#include <functional>

namespace vosk {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kFramePeriod{16667};  // 1/60 s

    // `now` reads the time (tests give a made-up clock); `wait` sleeps at most the given time or
    // until an event arrives.
    FramePacer(std::function<Clock::time_point()> now,
               std::function<void(std::chrono::microseconds)> wait);

    // Called once at the end of every pass of the loop.
    void WaitForNextFrame();

  private:
    std::function<Clock::time_point()> now_;
    std::function<void(std::chrono::microseconds)> wait_;
    Clock::time_point due_;
    bool started_ = false;
};

}  // namespace vosk
