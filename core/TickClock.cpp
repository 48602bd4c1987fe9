/*
 * Counts time in units of unit_ milliseconds and pushes each advance into the registered
 * TickCounterSets, raising their up-counters and lowering their down-counters no lower than zero.
 * Time comes from OnTick, which adds the device period to an accumulator, from Advance, or, with
 * the Timer drive, from a backstop thread running CatchUp against steady_clock. tickLock_ guards
 * the set list and every counter update. Start must run before any advance takes effect, since
 * each path checks active_.
 */
#include "core/TickClock.h"

#include <algorithm>
#include <chrono>

namespace vosk {

void SaturatingSubtract(std::atomic<u32>& counter, u32 units) {
    u32 current = counter.load();
    // On failure, compare_exchange_weak reloads `current`, so the loop retries with the latest
    // value: 10 less 4 gives 6, and 3 less 5 gives 0.
    while (!counter.compare_exchange_weak(current, current < units ? 0 : current - units)) {
    }
}

TickClock::TickClock(Drive drive, TickTimerCaps caps) : caps_(caps), drive_(drive) {}

TickClock::~TickClock() {
    Stop();
}

u32 TickClock::ChoosePeriod(const TickTimerCaps& caps) {
    // The period is at least kUnitMs and the device minimum, but never above maxPeriod. A
    // maxPeriod of 0 gives 0, which Start treats as unusable.
    const u32 period = std::max(caps.minPeriod, kUnitMs);
    return period < caps.maxPeriod ? period : caps.maxPeriod;
}

void TickClock::Start() {
    msPerTick = static_cast<double>(unit_);
    // Any old thread is joined before the counters are reset, so it cannot advance them partway
    // through the reset.
    StopTimer();
    ResetCounters(ChoosePeriod(caps_));
    if (period_ == 0) return;  // a device without a usable period: the clock stays stopped
    active_ = true;
    if (drive_ == Drive::Timer) {
        stopRequested_ = false;
        timer_ = std::thread([this] { RunTimer(); });
    }
}

void TickClock::Stop() {
    StopTimer();
}

void TickClock::SetDrive(Drive drive) {
    StopTimer();
    drive_ = drive;
}

void TickClock::StopTimer() {
    // The flag is set under timerMutex_ so that the waiting thread's predicate sees it; join then
    // waits out any CatchUp already in progress.
    if (timer_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(timerMutex_);
            stopRequested_ = true;
        }
        timerWake_.notify_all();
        timer_.join();
    }
    active_ = false;
}

TickCounterSet::TickCounterSet(TickClock& clock, std::vector<std::atomic<u32>*> up,
                               std::vector<std::atomic<u32>*> down)
    : clock_(clock), up_(std::move(up)), down_(std::move(down)) {
    clock_.Attach(this);
}

TickCounterSet::~TickCounterSet() {
    clock_.Detach(this);
}

void TickClock::Attach(const TickCounterSet* set) {
    std::lock_guard<std::mutex> guard(tickLock_);
    sets_.push_back(set);
}

void TickClock::Detach(const TickCounterSet* set) {
    std::lock_guard<std::mutex> guard(tickLock_);
    sets_.erase(std::remove(sets_.begin(), sets_.end(), set), sets_.end());
}

void TickClock::ResetCounters(u32 period) {
    std::lock_guard<std::mutex> guard(tickLock_);
    accumulator_ = 0;
    period_ = period;
    lastAdvance_ = std::chrono::steady_clock::now();
    totalTicks = 0;
    totalTicks2 = 0;
    for (const TickCounterSet* set : sets_) {
        for (std::atomic<u32>* counter : set->up_) *counter = 0;
        for (std::atomic<u32>* counter : set->down_) *counter = 0;
    }
}

// The thread only stands in for a main loop that does not run; the loop's own CatchUp keeps the
// counters exact to the unit while it does.
void TickClock::RunTimer() {
    const auto step = std::chrono::milliseconds(std::max(period_, kBackstopMs));
    std::unique_lock<std::mutex> lock(timerMutex_);
    for (;;) {
        if (timerWake_.wait_for(lock, step, [this] { return stopRequested_; })) return;
        // timerMutex_ is released during CatchUp so that StopTimer can set the stop flag in the
        // meantime.
        lock.unlock();
        CatchUp();
        lock.lock();
    }
}

void TickClock::CatchUp() {
    using Clock = std::chrono::steady_clock;
    // Time lost while the process stood still (a debugger, a stopped job) is dropped rather than
    // replayed in one burst.
    constexpr auto kMaxBacklog = std::chrono::seconds(1);
    std::lock_guard<std::mutex> guard(tickLock_);
    if (!active_ || drive_ != Drive::Timer || held_) return;
    const auto now = Clock::now();
    const auto unit = std::chrono::milliseconds(unit_);
    if (now - lastAdvance_ > kMaxBacklog) {
        lastAdvance_ = now;
        AdvanceUnits(1);
        return;
    }
    // With a 10 ms unit and 37 ms elapsed, 3 units advance and lastAdvance_ moves on by 30 ms,
    // carrying the remaining 7 ms to the next call.
    const auto units = (now - lastAdvance_) / unit;
    if (units <= 0) return;
    lastAdvance_ += units * unit;
    AdvanceUnits(static_cast<u32>(units));
}

void TickClock::OnTick() {
    std::lock_guard<std::mutex> guard(tickLock_);
    if (!active_) return;
    // With period 15 and unit 10, the first tick advances 1 unit and keeps 5; the second tick
    // brings the accumulator to 20 and advances 2.
    accumulator_ += period_;
    if (accumulator_ < unit_) return;
    AdvanceUnits(accumulator_ / unit_);
    accumulator_ %= unit_;
}

void TickClock::SetHeld(bool held) {
    std::lock_guard<std::mutex> guard(tickLock_);
    // Leaving the held state restarts the catch-up reference, so the time spent held is not
    // replayed.
    if (held_ && !held) lastAdvance_ = std::chrono::steady_clock::now();
    held_ = held;
}

void TickClock::Advance(u32 units) {
    std::lock_guard<std::mutex> guard(tickLock_);
    if (active_) AdvanceUnits(units);
}

// Runs only while the caller holds tickLock_.
void TickClock::AdvanceUnits(u32 n) {
    // Every up-counter before any down-counter, as a reader comparing the two kinds expects.
    totalTicks += n;
    gameTicks.fetch_add(n);
    for (const TickCounterSet* set : sets_) {
        for (std::atomic<u32>* counter : set->up_) counter->fetch_add(n);
    }
    for (const TickCounterSet* set : sets_) {
        for (std::atomic<u32>* counter : set->down_) SaturatingSubtract(*counter, n);
    }
    totalTicks2 += n;
}

void TickClock::StoreLocked(std::atomic<u32>& counter, u32 value) {
    std::lock_guard<std::mutex> guard(lock_);
    counter = value;
}

void TickClock::SetTotalTicks(u32 value) {
    StoreLocked(totalTicks, value);
}

TickClock& GetTickClock() {
    static TickClock clock;
    return clock;
}

void StartTickClock() {
    GetTickClock().Start();
}

void StopTickClock() {
    GetTickClock().Stop();
}

}  // namespace vosk
