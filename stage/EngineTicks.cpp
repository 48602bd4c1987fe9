#include "stage/EngineTicks.h"

namespace vosk {

EngineTicks::EngineTicks(TickClock& clock)
    : counters_(clock,
                {&effectTicks, &panelModeTicks, &finderTicks, &rotateBgTicks, &rotateFgTicks,
                 &scriptTimerTicks, &bgmTicks, &gameMenuTicks, &panelTicks, &textTicks,
                 &transitionTicks},
                {&waitCountdown, &messageCountdown}) {}

EngineTicks& GetEngineTicks() {
    // The clock is built first, so it outlives the set listed with it.
    static EngineTicks ticks(GetTickClock());
    return ticks;
}

}  // namespace vosk
