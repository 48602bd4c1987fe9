#include "graphics/GraphicsClock.h"

#include <atomic>

#include "core/TickClock.h"

namespace vosk {
namespace {

std::atomic<u32> g_screenFrame{0};

// The game clock's animation total and the presenter's frame count.
class GameGraphicsClock : public GraphicsClock {
  public:
    u32 Ticks() const override { return GetTickClock().totalTicks.load(std::memory_order_relaxed); }
    double MsPerTick() const override {
        return GetTickClock().msPerTick.load(std::memory_order_relaxed);
    }
    u32 ScreenFrame() const override { return g_screenFrame.load(std::memory_order_relaxed); }
};

GameGraphicsClock g_builtInClock;
GraphicsClock* g_clock = &g_builtInClock;

}  // namespace

GraphicsClock& GetGraphicsClock() {
    return *g_clock;
}

void SetGraphicsClock(GraphicsClock* clock) {
    g_clock = clock ? clock : &g_builtInClock;
}

void AdvanceScreenFrame() {
    g_screenFrame.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace vosk
