#pragma once
// Time as the picture code reads it: the game clock's running total in 10 ms ticks and the
// number of the screen frame last presented. By default the ticks are the game clock's
// (GetTickClock) and the screen frames those counted by AdvanceScreenFrame; tests install a
// ManualGraphicsClock and move time by hand.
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

// The clock in use; never null.
GraphicsClock& GetGraphicsClock();
// Installs a clock the caller keeps alive; null puts the built-in one back.
void SetGraphicsClock(GraphicsClock* clock);

// The presenter calls this once per presented screen frame (the built-in clock's frame count).
void AdvanceScreenFrame();

}  // namespace vosk
