#include "tools/demo/DemoAppendMenu.h"

#include <array>
#include <string>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoRandom.h"

namespace vosk::demo {
namespace {

struct Panel {
    const char* label;
    std::array<i32, 4> area;  // left, top, right, bottom
    Colour tint;
};

constexpr std::array<Panel, 6> kPanels = {{
    {"TAVEL", {512, 45, 1024, 169}, {70, 110, 170, 255}},
    {"YRSA", {512, 169, 1024, 297}, {150, 80, 120, 255}},
    {"QUESSARA", {512, 297, 1024, 425}, {80, 140, 100, 255}},
    {"SUVI", {512, 425, 1024, 552}, {170, 130, 60, 255}},
    {"LOAD", {736, 576, 848, 608}, {60, 60, 90, 255}},
    {"RETURN", {848, 576, 944, 608}, {60, 60, 90, 255}},
}};

std::vector<u8> MenuPicture(bool hover) {
    DemoCanvas canvas(1024, 640);
    canvas.VerticalGradient({24, 18, 40}, {70, 44, 60});
    canvas.Glow(250, 320, 230, {255, 200, 140, 90});
    canvas.Text(70, 280, "LUMBRA", 8, {240, 230, 210, 255});
    for (const Panel& panel : kPanels) {
        const auto [left, top, right, bottom] = panel.area;
        const Colour fill = hover ? Mix(panel.tint, {255, 255, 255, 255}, 0.35) : panel.tint;
        canvas.FillRect(left + 3, top + 3, right - 3, bottom - 3, fill);
        const i32 scale = bottom - top > 60 ? 5 : 2;
        const i32 x = left + (right - left - DemoCanvas::TextWidth(panel.label, scale)) / 2;
        const i32 y = top + (bottom - top - DemoCanvas::TextHeight(scale)) / 2;
        canvas.Text(x, y, panel.label, scale, {250, 246, 236, 255});
    }
    return canvas.EncodePng();
}

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
constexpr i32 kHorizon = 360;
constexpr i32 kQuayTop = 470;
constexpr i32 kPlank = 16;
constexpr i32 kMesh = 12;

// The rope's height at `t` (0 to 1) of the way from one post to the next: it sags most halfway.
i32 Sagging(i32 top, i32 sag, double t) {
    return top + static_cast<i32>(sag * 4 * t * (1 - t));
}

// A net hung on a rope between two posts, its mesh following the rope's sag down to its hem.
void HangNet(DemoCanvas& canvas, i32 left, i32 right, i32 top, i32 depth) {
    const Colour cord{150, 130, 110, 220};
    const i32 sag = (right - left) / 8;
    for (i32 x = left; x < right; ++x) {
        const double t = static_cast<double>(x - left) / (right - left);
        const i32 rope = Sagging(top, sag, t);
        canvas.FillRect(x, rope - 1, x + 1, rope + 1, {90, 70, 50, 255});
        const bool strand = (x - left) % kMesh == 0;
        for (i32 y = rope; y < rope + depth; ++y)
            if (strand || (y - rope) % kMesh == 0) canvas.FillRect(x, y, x + 1, y + 1, cord);
    }
}

// Rows from `top` to `bottom`, shading from one colour to the other.
void Shade(DemoCanvas& canvas, i32 top, i32 bottom, Colour from, Colour to) {
    for (i32 y = top; y < bottom; ++y)
        canvas.FillRect(0, y, kWidth, y + 1, Mix(from, to, (y - top) / double(bottom - top)));
}

// The last stars over a sky paling towards the horizon, and the still water below it with a
// moored boat.
void SkyAndWaterBeforeSunrise(DemoCanvas& canvas) {
    Shade(canvas, 0, kHorizon, {14, 18, 50, 255}, {200, 128, 130, 255});
    Lcg random(43);
    for (int i = 0; i < 70; ++i)
        canvas.FillCircle(random.Next(kWidth) + 0.5, random.Next(kHorizon / 2) + 0.5, 1.0,
                          {255, 250, 235, static_cast<u8>(60 + random.Next(140))});
    canvas.Glow(180, kHorizon, 220, {255, 190, 150, 110});
    Shade(canvas, kHorizon, kQuayTop, {120, 96, 120, 255}, {30, 36, 70, 255});
    const Colour hull{24, 20, 30, 255};
    canvas.FillRect(830, kHorizon + 40, 1000, kHorizon + 64, hull);
    canvas.FillRect(900, kHorizon - 60, 906, kHorizon + 40, hull);
}

// The quay's planks, a dark seam under each.
void Planks(DemoCanvas& canvas) {
    for (i32 y = kQuayTop; y < kHeight; y += kPlank) {
        const double depth = (y - kQuayTop) / double(kHeight - kQuayTop);
        canvas.FillRect(0, y, kWidth, y + kPlank, Mix({70, 52, 44, 255}, {40, 30, 28, 255}, depth));
        canvas.FillRect(0, y + kPlank - 1, kWidth, y + kPlank, {24, 18, 16, 255});
    }
}

// Tavel's episode: the quay before sunrise, nets drying between their posts.
std::vector<u8> NetsAtDawn() {
    DemoCanvas canvas(kWidth, kHeight, {0, 0, 0, 255});
    SkyAndWaterBeforeSunrise(canvas);
    Planks(canvas);
    constexpr std::array<i32, 4> kPosts = {40, 330, 640, 960};
    for (i32 x : kPosts) canvas.FillRect(x - 6, 190, x + 6, kQuayTop + 40, {46, 34, 28, 255});
    for (size_t i = 0; i + 1 < kPosts.size(); ++i)
        HangNet(canvas, kPosts[i] + 6, kPosts[i + 1] - 6, 200, 150 + static_cast<i32>(i) * 24);
    return canvas.EncodePng();
}

}  // namespace

void AddEpisodeStage(std::map<int, ArchiveContents>& contents) {
    contents[kArchiveBg]["netsdawn.png"] = NetsAtDawn();
}

void AddAppendMenu(std::map<int, ArchiveContents>& contents) {
    ArchiveContents& sys = contents[kArchiveSys];
    sys["olmenu.png"] = MenuPicture(false);
    sys["olmenuOver.png"] = MenuPicture(true);
}

}  // namespace vosk::demo
