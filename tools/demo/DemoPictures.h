#pragma once
// The demo game's pictures, drawn by the builder and returned as PNG files.
#include <vector>

#include "core/Types.h"
#include "tools/demo/DemoCanvas.h"

namespace vosk::demo {

// The title picture of progress `digit` (0 night, 1 dawn, 2 day), 1024 x 640, or its hover
// picture: the same with every button highlighted.
std::vector<u8> TitlePicture(int digit, bool hover);
// A harbour town at dusk, 1024 x 640.
std::vector<u8> HarbourBackground();
// A standing figure on a transparent ground, 400 x 600.
std::vector<u8> StandingFigure();
// The same figure without a face, and its eyes (frame 0 open, 1 half, 2 closed) and mouth
// (0 closed, 1 half, 2 open), drawn around (200, 184) and (200, 218).
DemoCanvas FigureCanvas(Colour coat, Colour hair);
void DrawFigureEyes(DemoCanvas& canvas, int frame);
void DrawFigureMouth(DemoCanvas& canvas, int frame);
// The backlog's scroll gauge (18 x 144) and its knob (18 x 18).
std::vector<u8> BacklogGauge();
std::vector<u8> BacklogKnob();
// The empty stage: 1024 x 640, opaque black.
std::vector<u8> BlackBackground();
// A choice bar of the choice menu (400 x 40): 0 at rest, 1 under the pointer, 2 pressed.
std::vector<u8> ChoiceBar(int state);
// The finder counter's digits, 0 to 9 and a blank, stacked in eleven cells (30 x 506).
std::vector<u8> CounterDigits();
// The counter's battery (59 x 35) filled to `bars` of four bars.
std::vector<u8> CounterBattery(int bars);
// The quick-save notice (200 x 40).
std::vector<u8> QuickSaveNotice();

}  // namespace vosk::demo
