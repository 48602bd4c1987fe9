#include "graphics/GraphicsClock.h"

#include <atomic>

#include "core/TickClock.h"

namespace vosk {
namespace {

// The game clock's animation total and the presenter's frame count.
class GameGraphicsClock : public GraphicsClock {
  public:
    u32 Ticks() const override { return GetTickClock().totalTicks.load(std::memory_order_relaxed); }
    double MsPerTick() const override {
        return GetTickClock().msPerTick.load(std::memory_order_relaxed);
    }
    u32 ScreenFrame() const override { return screenFrame.load(std::memory_order_relaxed); }

    std::atomic<u32> screenFrame{0};
};

// The built-in clock and the one in use.
struct GraphicsTime {
    GameGraphicsClock builtIn;
    GraphicsClock* installed = &builtIn;
};

GraphicsTime& Time() {
    static GraphicsTime time;
    return time;
}

}  // namespace

GraphicsClock& GetGraphicsClock() {
    return *Time().installed;
}

void SetGraphicsClock(GraphicsClock* clock) {
    Time().installed = clock ? clock : &Time().builtIn;
}

void AdvanceScreenFrame() {
    Time().builtIn.screenFrame.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace vosk
