/*
 * Draws the demo's still pictures as PNG bytes. These are the title screen in three lightings with
 * its button column, the harbour background, a standing figure, and small interface parts: backlog
 * gauge and knob, choice bars, counter digits and battery, and the quick-save notice. Each
 * function builds its own DemoCanvas and paints it in order, so later shapes cover earlier ones,
 * then encodes it. Scattered details use Lcg streams seeded with constants, and no state passes
 * between calls.
 */
#include "tools/demo/DemoPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoRandom.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
constexpr i32 kHorizon = 470;

// The colours, star flag and sun placement that make one title variant.
struct Sky {
    Colour top, bottom, sea, light;
    bool stars;
    double sunX, sunY, sunRadius;
};

// Digit 1 gives dawn and 2 gives day; any other value, 0 included, falls to night.
Sky SkyFor(int digit) {
    switch (digit) {
        case 1:  // dawn
            return {
                {29, 43, 90}, {214, 132, 96}, {40, 46, 80}, {255, 214, 160}, false, 300, 455, 40};
        case 2:  // day
            return {{58, 120, 200},
                    {236, 214, 170},
                    {38, 92, 140},
                    {255, 250, 225},
                    false,
                    640,
                    120,
                    46};
        default:  // night
            return {{10, 14, 44}, {58, 42, 92}, {14, 18, 40}, {230, 232, 255}, true, 700, 110, 30};
    }
}

struct ButtonLabel {
    i32 top, bottom;
    const char* text;
};

// Where the title's six buttons lie (x 850 to 1024), top to bottom.
constexpr std::array<ButtonLabel, 6> kButtons = {{
    {100, 128, "NEW GAME"},
    {128, 157, "CONTINUE"},
    {157, 186, "SETTINGS"},
    {186, 214, "EXTRAS"},
    {214, 242, "LUMBRA"},
    {242, 268, "EXIT"},
}};
// The button column spans x 850 to the right edge at 1024.
constexpr i32 kButtonLeft = 850;

void DrawScenery(DemoCanvas& canvas, const Sky& sky) {
    canvas.VerticalGradient(sky.top, sky.bottom);
    if (sky.stars) {
        // The stars come from a constant seed, so each night picture places them alike.
        Lcg random(20240611);
        for (int i = 0; i < 160; ++i) {
            const i32 x = random.Next(kWidth);
            // Stars stay above y 430; the hills rise at most 34 px above the horizon at 470, so no
            // star lands on them.
            const i32 y = random.Next(kHorizon - 40);
            const u8 a = static_cast<u8>(90 + random.Next(160));
            canvas.FillCircle(x + 0.5, y + 0.5, 0.6 + random.Next(3) * 0.4, {255, 255, 240, a});
        }
    }
    // A soft halo four times the sun's radius, at alpha 90, goes down first, then the solid disc
    // on top.
    canvas.Glow(sky.sunX, sky.sunY, sky.sunRadius * 4, {sky.light.r, sky.light.g, sky.light.b, 90});
    canvas.FillCircle(sky.sunX, sky.sunY, sky.sunRadius, sky.light);
    // The sea, with the light's path on it.
    for (i32 y = kHorizon; y < kHeight; ++y) {
        // Depth is 0 on the horizon row and 169/170 on the last row, grading the sea downward.
        const double depth = static_cast<double>(y - kHorizon) / (kHeight - kHorizon);
        const Colour row = Mix(Mix(sky.bottom, sky.sea, 0.7), sky.sea, depth);
        for (i32 x = 0; x < kWidth; ++x) canvas.Set(x, y, row);
    }
    Lcg waves(7);
    for (int i = 0; i < 70; ++i) {
        const i32 y = kHorizon + 4 + waves.Next(kHeight - kHorizon - 8);
        // The band the streaks fall in widens with distance below the horizon. For example, y 560
        // gives 20 + 90 * 0.9 = 101, so x lies within about 101 px of sunX, drawing a widening
        // path of light.
        const double spread = 20 + (y - kHorizon) * 0.9;
        const i32 x =
            static_cast<i32>(sky.sunX - spread + waves.Next(static_cast<i32>(spread * 2)));
        const i32 length = 10 + waves.Next(40);
        canvas.FillRect(x, y, x + length, y + 2, {sky.light.r, sky.light.g, sky.light.b, 110});
    }
    // A far shore of low hills.
    for (i32 x = 0; x < kWidth; ++x) {
        // Two sines give hill heights between 2 and 34 px.
        const double h = 18 + 10 * std::sin(x / 57.0) + 6 * std::sin(x / 23.0 + 1.3);
        canvas.FillRect(x, kHorizon - static_cast<i32>(h), x + 1, kHorizon,
                        Mix(sky.sea, {0, 0, 0, 255}, 0.35));
    }
}

void DrawTitle(DemoCanvas& canvas) {
    const Colour shadow{0, 0, 0, 140};
    const Colour ink{250, 246, 236, 255};
    canvas.Text(86, 176, "VOSK", 18, shadow);
    canvas.Text(80, 170, "VOSK", 18, ink);
    canvas.Text(84, 316, "A SMALL DEMO STORY", 4, shadow);
    canvas.Text(82, 314, "A SMALL DEMO STORY", 4, {236, 226, 200, 255});
}

void DrawButtons(DemoCanvas& canvas, int digit, bool hover) {
    canvas.FillRect(kButtonLeft, kButtons.front().top - 12, kWidth, kButtons.back().bottom + 12,
                    {8, 10, 24, 120});
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonLabel& b = kButtons[i];
        // "EXTRAS" and the added edition's "LUMBRA" open once the story has ended.
        const bool enabled = (i != 3 && i != 4) || digit == 2;
        const bool lit = hover && enabled;
        if (lit) {
            canvas.FillRect(kButtonLeft, b.top + 1, kWidth, b.bottom - 1, {255, 240, 200, 70});
            canvas.FillRect(kButtonLeft, b.top + 1, kButtonLeft + 4, b.bottom - 1,
                            {255, 210, 120, 255});
        }
        const Colour ink = !enabled ? Colour{150, 150, 160, 110}
                           : lit    ? Colour{255, 226, 150, 255}
                                    : Colour{230, 232, 240, 255};
        // Centres the scale-2 text vertically within the button's band.
        const i32 y = b.top + (b.bottom - b.top - DemoCanvas::TextHeight(2)) / 2;
        canvas.Text(kButtonLeft + 18, y, b.text, 2, ink);
    }
}

}  // namespace

// The scenery comes first because the title text and the translucent button panel are painted over
// it.
std::vector<u8> TitlePicture(int digit, bool hover) {
    DemoCanvas canvas(kWidth, kHeight);
    DrawScenery(canvas, SkyFor(digit));
    DrawTitle(canvas);
    DrawButtons(canvas, digit, hover);
    return canvas.EncodePng();
}

std::vector<u8> HarbourBackground() {
    DemoCanvas canvas(kWidth, kHeight);
    canvas.VerticalGradient({36, 30, 70}, {222, 128, 92});
    canvas.Glow(760, 300, 240, {255, 190, 120, 110});
    Lcg random(99);
    // Houses along the quay, each with a few lit windows.
    i32 x = -10;
    // Houses are laid left to right until one starts past the right edge. The first starts at x
    // -10, so it is cut by the left edge.
    while (x < kWidth) {
        const i32 width = 60 + random.Next(70);
        const i32 height = 120 + random.Next(160);
        const Colour wall = Mix({30, 24, 40, 255}, {70, 50, 60, 255}, random.Next(100) / 100.0);
        // Each wall stops 4 px short of the next house, leaving a dark gap between neighbours.
        canvas.FillRect(x, 520 - height, x + width - 4, 520, wall);
        // Window rows start 18 px below the roof, repeat every 34 px and stop above y 500. A
        // window is skipped whenever Next(3) returns 0.
        for (i32 wy = 520 - height + 18; wy < 500; wy += 34) {
            for (i32 wx = x + 10; wx < x + width - 20; wx += 22) {
                if (random.Next(3) == 0) continue;
                canvas.FillRect(wx, wy, wx + 10, wy + 14, {255, 206, 120, 230});
            }
        }
        x += width;
    }
    // The water covers everything from y 520 down, the house bases included.
    canvas.FillRect(0, 520, kWidth, kHeight, {24, 26, 44, 255});
    // Lamplight on the water.
    for (i32 y = 530; y < kHeight; y += 9) {
        const i32 x0 = random.Next(kWidth);
        canvas.FillRect(x0, y, x0 + 30 + random.Next(90), y + 2, {255, 190, 120, 80});
    }
    return canvas.EncodePng();
}

// The canvas is returned without a face, so callers add eyes and mouth of any frame on top.
DemoCanvas FigureCanvas(Colour coat, Colour hair) {
    DemoCanvas canvas(400, 600);
    const Colour skin{236, 200, 170, 255};
    canvas.FillCircle(200, 600, 170, coat);  // shoulders and body
    canvas.FillRect(120, 300, 280, 600, coat);
    canvas.FillCircle(200, 300, 80, coat);
    canvas.FillRect(182, 220, 218, 270, skin);  // neck
    canvas.FillCircle(200, 140, 86, hair);
    // The face disc is painted over the hair disc, so hair shows only around its top and sides;
    // the fringe then crosses the forehead.
    canvas.FillCircle(200, 178, 66, skin);
    canvas.FillRect(134, 104, 266, 138, hair);  // fringe
    return canvas;
}

void DrawFigureEyes(DemoCanvas& canvas, int frame) {
    const Colour dark{40, 40, 60, 255};
    for (i32 cx : {176, 224}) {
        // Frames 0, 1 and 2 draw a disc, a 5-px bar and a 2-px bar; any other frame draws no eyes.
        if (frame == 0) canvas.FillCircle(cx, 184, 6, dark);
        if (frame == 1) canvas.FillRect(cx - 6, 182, cx + 6, 187, dark);
        if (frame == 2) canvas.FillRect(cx - 7, 184, cx + 7, 186, dark);
    }
}

void DrawFigureMouth(DemoCanvas& canvas, int frame) {
    // As with the eyes, a frame outside 0 to 2 draws nothing.
    if (frame == 0) canvas.FillRect(188, 216, 212, 219, {170, 90, 90, 255});
    if (frame == 1) canvas.FillCircle(200, 218, 5, {120, 50, 60, 255});
    if (frame == 2) canvas.FillCircle(200, 219, 8, {110, 40, 50, 255});
}

std::vector<u8> StandingFigure() {
    DemoCanvas canvas = FigureCanvas({60, 70, 110, 255}, {70, 40, 30, 255});
    DrawFigureEyes(canvas, 0);
    DrawFigureMouth(canvas, 0);
    return canvas.EncodePng();
}

std::vector<u8> BacklogGauge() {
    DemoCanvas canvas(18, 144);
    // A 4-px-wide bar down the middle of the 18-px strip.
    canvas.FillRect(7, 0, 11, 144, {220, 220, 235, 160});
    return canvas.EncodePng();
}

std::vector<u8> BacklogKnob() {
    DemoCanvas canvas(18, 18);
    canvas.FillCircle(9, 9, 8, {250, 240, 210, 255});
    return canvas.EncodePng();
}

std::vector<u8> BlackBackground() {
    DemoCanvas canvas(1024, 640, {0, 0, 0, 255});
    return canvas.EncodePng();
}

std::vector<u8> ChoiceBar(int state) {
    static const Colour kFills[3] = {{30, 40, 70, 190}, {60, 80, 140, 220}, {110, 130, 200, 240}};
    DemoCanvas canvas(400, 40);
    // Out-of-range states are clamped to the nearest fill, so -1 looks like 0 and 5 like 2.
    canvas.FillRect(4, 2, 396, 38, kFills[std::clamp(state, 0, 2)]);
    canvas.FillRect(4, 2, 396, 4, {200, 210, 240, 200});
    canvas.FillRect(4, 36, 396, 38, {200, 210, 240, 200});
    return canvas.EncodePng();
}

std::vector<u8> CounterDigits() {
    constexpr i32 kCell = 46;
    // The 506-px height is 11 cells of 46 px; the digits fill the first ten, leaving the last cell
    // empty.
    DemoCanvas canvas(30, 506);
    for (int digit = 0; digit < 10; ++digit) {
        canvas.Text(3, digit * kCell + 8, std::to_string(digit), 4, {240, 240, 220, 255});
    }
    return canvas.EncodePng();
}

std::vector<u8> CounterBattery(int bars) {
    DemoCanvas canvas(59, 35);
    // Light body, then a dark inside from x 3 to 51, then the terminal nub from x 54 to 59.
    canvas.FillRect(0, 0, 54, 35, {230, 230, 230, 255});
    canvas.FillRect(3, 3, 51, 32, {20, 20, 20, 255});
    canvas.FillRect(54, 10, 59, 25, {230, 230, 230, 255});
    for (int i = 0; i < bars; ++i)
        canvas.FillRect(6 + i * 11, 6, 15 + i * 11, 29, {90, 220, 90, 255});
    return canvas.EncodePng();
}

std::vector<u8> QuickSaveNotice() {
    // The same 200 x 40 layout as the automatic-save notice, with a different text.
    DemoCanvas canvas(200, 40, {20, 30, 50, 200});
    canvas.Text(12, 12, "QUICK SAVE", 2, {240, 240, 220, 255});
    return canvas.EncodePng();
}

}  // namespace vosk::demo
