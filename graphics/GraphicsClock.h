#pragma once
// Time as the picture code reads it: the game clock's running total in 10 ms ticks and the
// number of the screen frame last presented. The shell connects the game clock and the display;
// tests install a ManualGraphicsClock and move time by hand.
#include "core/Types.h"

namespace vosk {

class GraphicsClock {
  public:
    virtual ~GraphicsClock() = default;
    // Game-clock total, in ticks.
    virtual u32 Ticks() const = 0;
    // Milliseconds per tick.
    virtual double MsPerTick() const { return 10.0; }
    // Counter advanced once per presented screen frame.
    virtual u32 ScreenFrame() const = 0;
};

// The clock in use; never null. Until one is installed, a ManualGraphicsClock standing at 0.
GraphicsClock& GetGraphicsClock();
// Installs a clock the caller keeps alive; null puts the built-in one back.
void SetGraphicsClock(GraphicsClock* clock);

}  // namespace vosk
