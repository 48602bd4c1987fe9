/*
 * Lets its owner drive picture time by hand, setting or advancing ticks and screen frames; once
 * installed through SetGraphicsClock, readers of GetGraphicsClock see these values, and MsPerTick
 * keeps the base's 10. Relaxed atomics keep each access whole but order nothing else.
 */
#pragma once
// A GraphicsClock whose ticks and screen frames are set by its owner.
#include <atomic>

#include "graphics/GraphicsClock.h"

namespace vosk {

class ManualGraphicsClock : public GraphicsClock {
  public:
    u32 Ticks() const override { return ticks_.load(std::memory_order_relaxed); }
    u32 ScreenFrame() const override { return screenFrame_.load(std::memory_order_relaxed); }

    void SetTicks(u32 ticks) { ticks_.store(ticks, std::memory_order_relaxed); }
    void AdvanceTicks(u32 ticks) { ticks_.fetch_add(ticks, std::memory_order_relaxed); }
    void SetScreenFrame(u32 frame) { screenFrame_.store(frame, std::memory_order_relaxed); }
    void NextScreenFrame() { screenFrame_.fetch_add(1, std::memory_order_relaxed); }

  private:
    std::atomic<u32> ticks_{0};
    std::atomic<u32> screenFrame_{0};
};

}  // namespace vosk
