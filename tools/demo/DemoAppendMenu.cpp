#include "tools/demo/DemoAppendMenu.h"

#include <array>
#include <string>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoCanvas.h"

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

}  // namespace

void AddAppendMenu(std::map<int, ArchiveContents>& contents) {
    ArchiveContents& sys = contents[kArchiveSys];
    sys["olmenu.png"] = MenuPicture(false);
    sys["olmenuOver.png"] = MenuPicture(true);
}

}  // namespace vosk::demo
