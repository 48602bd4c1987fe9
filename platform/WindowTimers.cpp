/*
 * Keeps timers in a map keyed by id, each with its period and next due time on the owner's clock.
 * Poll posts kWmTimer for each due timer and schedules its next run from the time of the poll.
 */
#include "platform/WindowTimers.h"

#include <chrono>

namespace vosk {

WindowTimers::WindowTimers(MessageQueue& queue, Clock clock)
    : queue_(queue), clock_(clock ? std::move(clock) : Clock(MonotonicMs)) {}

u64 WindowTimers::MonotonicMs() {
    using namespace std::chrono;
    return static_cast<u64>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WindowTimers::Set(u32 id, u32 periodMs) {
    const u32 period = periodMs == 0 ? 1 : periodMs;
    timers_[id] = Timer{period, clock_() + period};
}

bool WindowTimers::Kill(u32 id) {
    return timers_.erase(id) != 0;
}

void WindowTimers::Poll() {
    const u64 now = clock_();
    for (auto& [id, timer] : timers_) {
        if (now < timer.due) continue;
        queue_.Post(kWmTimer, id, 0);
        // The next due time counts from now, not from the old due time. A timer with period 50
        // that is due at 100 and polled at 230 posts once and is next due at 280.
        timer.due = now + timer.period;
    }
}

}  // namespace vosk
