#pragma once
// Window timers: each set timer posts kWmTimer with its id as wParam once its period has passed,
// measured on a clock that the owner reads (the monotonic clock in milliseconds by default, a
// hand-driven one in tests). A timer that fell behind posts once, not once per missed period.
// Main thread only.
#include <functional>
#include <map>

#include "core/Types.h"
#include "platform/MessageQueue.h"

namespace vosk {

class WindowTimers {
  public:
    using Clock = std::function<u64()>;  // milliseconds

    explicit WindowTimers(MessageQueue& queue, Clock clock = {});

    // Starts (or restarts) the timer; a period of 0 counts as 1 ms.
    void Set(u32 id, u32 periodMs);
    // False when no such timer was set.
    bool Kill(u32 id);
    bool IsSet(u32 id) const { return timers_.count(id) != 0; }
    // Posts kWmTimer for every timer that is due.
    void Poll();

    static u64 MonotonicMs();

  private:
    struct Timer {
        u32 period;
        u64 due;
    };
    MessageQueue& queue_;
    Clock clock_;
    std::map<u32, Timer> timers_;
};

}  // namespace vosk
