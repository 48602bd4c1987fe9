#pragma once
// The counters the story engine and its interface time their features by, in units of 10 ms,
// kept here and advanced by the game clock they are listed with. Up-counters are reset to 0 to
// time something from now; down-counters are set to the units to wait and stop at 0. A restart
// of the clock puts them all back to 0.
//
// The process keeps one set on the process clock (GetEngineTicks()); the game, its menus and
// panels share it, as they share the effect and transition counters. Tests build their own set on
// a clock they drive by hand. Readers take no lock; the script timer and the rotation steps store
// under the clock's own lock (Store).
#include <atomic>

#include "core/TickClock.h"
#include "core/Types.h"

namespace vosk {

class EngineTicks {
  public:
    explicit EngineTicks(TickClock& clock);
    EngineTicks(const EngineTicks&) = delete;
    EngineTicks& operator=(const EngineTicks&) = delete;

    TickClock& Clock() const { return counters_.Clock(); }
    // A store under the clock's own lock.
    void Store(std::atomic<u32>& counter, u32 value) { Clock().StoreLocked(counter, value); }

    // Up-counters.
    std::atomic<u32> effectTicks{0};
    std::atomic<u32> panelModeTicks{0};
    std::atomic<u32> finderTicks{0};
    std::atomic<u32> rotateBgTicks{0};
    std::atomic<u32> rotateFgTicks{0};
    std::atomic<u32> scriptTimerTicks{0};
    std::atomic<u32> bgmTicks{0};
    std::atomic<u32> gameMenuTicks{0};
    std::atomic<u32> panelTicks{0};
    std::atomic<u32> textTicks{0};
    std::atomic<u32> transitionTicks{0};

    // Down-counters.
    std::atomic<u32> waitCountdown{0};
    std::atomic<u32> messageCountdown{0};

  private:
    // Listed after the counters it names, so it goes before them.
    TickCounterSet counters_;
};

// The set on the process clock, built on first use.
EngineTicks& GetEngineTicks();

}  // namespace vosk
