#pragma once
// The game clock. Every wait, timer, fade and animation reads a counter it advances, in units of
// 10 ms: up-counters that a part resets to 0 to time something from now, and down-counters that
// a part sets to the number of units to wait and that stop at 0. The clock keeps the counters
// every part shares (the totals and gameTicks); a part that times something of its own keeps the
// counters itself and lists them with the clock (TickCounterSet). They advance with the monotonic
// clock: the main loop brings them up to date at the start of every pass (CatchUp), and a timer
// thread does so a few times a second for the moments the loop stands still (a blocking dialog),
// so an idle game does not wake a hundred times a second for the clock alone. There is no other
// frame pacing.
//
// Readers take no lock: each counter is one atomic 32-bit word. Writers store into them
// directly; the script timer and the rotation steps hold the clock's own lock around their
// stores (Lock(), StoreLocked). The tick itself runs under the clock's tick lock, which guards the timing
// state and is never held while anything else is locked.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Types.h"

namespace vosk {

class TickCounterSet;

// The timer device's limits in milliseconds; the clock's period is chosen from them at each
// start. A steady-clock thread can keep any period, so the defaults leave the choice to the unit.
struct TickTimerCaps {
    u32 minPeriod = 1;
    u32 maxPeriod = 1000000;
};

class TickClock {
  public:
    // Timer: Start runs a thread that ticks every period. Manual: Start only resets and marks
    // the clock running; whoever owns it calls OnTick (tests, tools that step time by hand).
    enum class Drive { Timer, Manual };

    static constexpr u32 kUnitMs = 10;
    // How often the timer thread advances the counters on its own, in milliseconds.
    static constexpr u32 kBackstopMs = 100;

    // Builds a stopped clock; nothing ticks until Start.
    explicit TickClock(Drive drive = Drive::Timer, TickTimerCaps caps = {});
    ~TickClock();
    TickClock(const TickClock&) = delete;
    TickClock& operator=(const TickClock&) = delete;

    // (Re)starts: every counter but gameTicks, the listed ones too, goes back to 0. A clock
    // whose caps allow no period stays stopped.
    void Start();
    // Stops and joins the timer thread; the counters keep their values.
    void Stop();
    bool IsActive() const { return active_; }
    Drive GetDrive() const { return drive_; }
    // Stops the clock when it runs, then takes the new drive (Start it again to run).
    void SetDrive(Drive drive);

    // One timer period elapsed: the whole units it completes are added to every up-counter and
    // taken from every down-counter (which stop at 0), its own and the listed ones alike. Does
    // nothing while the clock is stopped.
    void OnTick();
    // Timer drive: adds the whole units the monotonic clock completed since the last advance.
    // Called by the main loop before each pass and by the timer thread; nothing in manual drive.
    void CatchUp();
    // Held, the timer drive stops following real time and only Advance moves the clock, so
    // that what runs on it (effects, scrolls, shakes) moves exactly as far as it is told however
    // slowly the program runs; let go, it goes on from the present without replaying the time
    // it was held.
    void SetHeld(bool held);
    bool IsHeld() const { return held_; }
    // `units` whole units, as if that much time had gone by (also while held).
    void Advance(u32 units);
    // Milliseconds per callback, fixed at the last start: min(max(minimum, 10), maximum).
    u32 GetPeriod() const { return period_; }
    static u32 ChoosePeriod(const TickTimerCaps& caps);

    // The clock's own lock.
    std::mutex& Lock() { return lock_; }

    // A store into a counter (the clock's or a listed one) under the clock's own lock.
    void StoreLocked(std::atomic<u32>& counter, u32 value);
    void SetTotalTicks(u32 value);

    // Units since the last start: the animations' "now" and the animated-picture timing's.
    std::atomic<u32> totalTicks{0};
    std::atomic<u32> totalTicks2{0};
    // Milliseconds per unit, for timing that works in milliseconds.
    std::atomic<double> msPerTick{10.0};

    // The up-counter of the whole run: never reset, not even by a restart.
    std::atomic<u32> gameTicks{0};

  private:
    friend class TickCounterSet;
    void Attach(const TickCounterSet* set);
    void Detach(const TickCounterSet* set);
    void ResetCounters(u32 period);
    void RunTimer();
    // Adds n units to every up-counter and takes them from every down-counter.
    void AdvanceUnits(u32 n);
    void StopTimer();

    const TickTimerCaps caps_;
    Drive drive_;
    const u32 unit_ = kUnitMs;
    std::mutex tickLock_;
    u32 accumulator_ = 0;                                // guarded by tickLock_
    u32 period_ = 0;                                     // guarded by tickLock_
    std::chrono::steady_clock::time_point lastAdvance_;  // guarded by tickLock_
    std::vector<const TickCounterSet*> sets_;            // guarded by tickLock_
    std::atomic<bool> active_{false};
    std::atomic<bool> held_{false};

    std::mutex lock_;

    std::thread timer_;
    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    bool stopRequested_ = false;  // guarded by timerMutex_
};

// Counters that a part keeps and lists with a clock, which advances them with its own for as long
// as this object lives: the up-counters gain every unit, the down-counters lose it and stop at 0,
// and a (re)start of the clock puts both back to 0. The counters must outlive the set.
class TickCounterSet {
  public:
    TickCounterSet(TickClock& clock, std::vector<std::atomic<u32>*> up,
                   std::vector<std::atomic<u32>*> down);
    ~TickCounterSet();
    TickCounterSet(const TickCounterSet&) = delete;
    TickCounterSet& operator=(const TickCounterSet&) = delete;

    TickClock& Clock() const { return clock_; }

  private:
    friend class TickClock;
    TickClock& clock_;
    const std::vector<std::atomic<u32>*> up_;
    const std::vector<std::atomic<u32>*> down_;
};

// Subtracts `units` from the counter, stopping at 0, without losing a store that another
// thread makes meanwhile.
void SaturatingSubtract(std::atomic<u32>& counter, u32 units);

// The clock of the process. Built stopped on first use; start-up starts it.
TickClock& GetTickClock();
void StartTickClock();
void StopTickClock();

}  // namespace vosk
