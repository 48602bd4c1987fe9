#include "graphics/GraphicsClock.h"

#include "graphics/ManualGraphicsClock.h"

namespace vosk {
namespace {

ManualGraphicsClock g_builtInClock;
GraphicsClock* g_clock = &g_builtInClock;

}  // namespace

GraphicsClock& GetGraphicsClock() {
    return *g_clock;
}

void SetGraphicsClock(GraphicsClock* clock) {
    g_clock = clock ? clock : &g_builtInClock;
}

}  // namespace vosk
