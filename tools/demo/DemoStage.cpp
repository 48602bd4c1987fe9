#include "tools/demo/DemoStage.h"

#include <cmath>

#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoPictures.h"
#include "tools/demo/DemoRandom.h"
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
// The quay scrolls: it is wider than the screen.
constexpr i32 kQuayWidth = 1400;
constexpr i32 kWaterline = 500;

// Frame names as the definition files spell them (cp932): open, half, closed eye; closed, half,
// open mouth.
const char* const kEyeFrames[3] = {"\x8a\x4a\x82\xab\x96\xda", "\x92\x86\x96\xda",
                                   "\x95\xc2\x82\xb6\x96\xda"};
const char* const kMouthFrames[3] = {"\x95\xc2\x82\xb6\x8c\xfb", "\x92\x86\x8c\xfb",
                                     "\x8a\x4a\x82\xab\x8c\xfb"};
// The mouth part's name: a lower-case kind letter, then the speaker it speaks for. The stage
// compares the name without that letter; the speaker-name table maps every speaker without a pair
// of its own ("Mira" among them) to "etc", so this mouth speaks with the demo's voice.
constexpr char kMouthPart[] = "metc";

std::vector<u8> Sky() {
    DemoCanvas canvas(kWidth, kHeight);
    canvas.VerticalGradient({8, 10, 34}, {60, 44, 90});
    Lcg random(31);
    for (int i = 0; i < 160; ++i) {
        const u8 a = static_cast<u8>(80 + random.Next(170));
        canvas.FillCircle(random.Next(kWidth) + 0.5, random.Next(kHeight - 200) + 0.5,
                          0.6 + random.Next(3) * 0.4, {255, 255, 235, a});
    }
    canvas.Glow(820, 120, 90, {255, 250, 220, 140});
    canvas.FillCircle(820, 120, 34, {250, 246, 226, 255});
    return canvas.EncodePng();
}

std::vector<u8> Quay() {
    // Transparent above the roofs, so the sky shows through.
    DemoCanvas canvas(kQuayWidth, kHeight);
    Lcg random(57);
    for (i32 x = -20; x < kQuayWidth;) {
        const i32 width = 70 + random.Next(80);
        const i32 height = 140 + random.Next(150);
        const Colour wall = Mix({26, 22, 38, 255}, {64, 46, 58, 255}, random.Next(100) / 100.0);
        canvas.FillRect(x, kWaterline - height, x + width - 4, kWaterline, wall);
        for (i32 wy = kWaterline - height + 20; wy < kWaterline - 24; wy += 36)
            for (i32 wx = x + 12; wx < x + width - 22; wx += 24)
                if (random.Next(3) != 0)
                    canvas.FillRect(wx, wy, wx + 10, wy + 14, {250, 200, 120, 230});
        x += width;
    }
    for (i32 y = kWaterline; y < kHeight; ++y)
        canvas.FillRect(0, y, kQuayWidth, y + 1,
                        Mix({30, 34, 62, 255}, {12, 14, 30, 255}, (y - kWaterline) / 140.0));
    return canvas.EncodePng();
}

std::vector<u8> Boats() {
    DemoCanvas canvas(kQuayWidth, kHeight);
    for (i32 boat = 0; boat < 4; ++boat) {
        const i32 x = 120 + boat * 330;
        canvas.FillRect(x, kWaterline + 8, x + 180, kWaterline + 34, {20, 16, 22, 255});
        canvas.FillRect(x + 84, kWaterline - 120, x + 90, kWaterline + 8, {34, 28, 30, 255});
        // A sail narrowing to the top of the mast.
        for (i32 y = kWaterline - 110; y < kWaterline - 20; y += 2)
            canvas.FillRect(x + 90, y, x + 90 + (y - kWaterline + 114) * 2 / 3, y + 2,
                            {200, 190, 170, 150});
    }
    return canvas.EncodePng();
}

std::vector<u8> Lamps() {
    DemoCanvas canvas(kQuayWidth, kHeight);
    for (i32 x = 60; x < kQuayWidth; x += 210) {
        canvas.FillRect(x - 2, kWaterline - 90, x + 2, kWaterline, {40, 36, 40, 255});
        canvas.Glow(x, kWaterline - 96, 60, {255, 200, 120, 150});
        canvas.FillCircle(x, kWaterline - 96, 7, {255, 236, 180, 255});
    }
    return canvas.EncodePng();
}

std::vector<u8> Railing() {
    DemoCanvas canvas(kWidth, kHeight);
    const Colour iron{18, 16, 20, 255};
    canvas.FillRect(0, 580, kWidth, 590, iron);
    canvas.FillRect(0, 626, kWidth, 640, iron);
    for (i32 x = 10; x < kWidth; x += 48) canvas.FillRect(x, 580, x + 6, 640, iron);
    return canvas.EncodePng();
}

// The eye part covers (164, 172) to (236, 196) of the figure.
constexpr i32 kEyeX = 164, kEyeY = 172, kEyeW = 72, kEyeH = 24;
// The mouth part covers (184, 206) to (216, 230).
constexpr i32 kMouthX = 184, kMouthY = 206, kMouthW = 32, kMouthH = 24;

// A part image: the figure's rectangle with one frame drawn, as packed 32-bit pixels.
paz::DefinitionEntry Part(const DemoCanvas& base, const std::string& name, i32 x, i32 y, i32 w,
                          i32 h, void (*draw)(DemoCanvas&, int), int frame) {
    DemoCanvas face = base;
    draw(face, frame);
    std::vector<u32> argb;
    argb.reserve(static_cast<size_t>(w) * h);
    for (i32 row = y; row < y + h; ++row) {
        for (i32 col = x; col < x + w; ++col) {
            const Colour c = face.Get(col, row);
            argb.push_back(u32{c.a} << 24 | u32{c.r} << 16 | u32{c.g} << 8 | c.b);
        }
    }
    paz::DefinitionEntry entry;
    entry.name = name;
    entry.width = static_cast<u16>(w);
    entry.height = static_cast<u16>(h);
    entry.x = static_cast<u16>(x);
    entry.y = static_cast<u16>(y);
    entry.pixels = paz::PartPixels(argb);
    return entry;
}

}  // namespace

std::map<std::string, std::vector<u8>> StageBackgroundPictures() {
    return {{"stagesky.png", Sky()},
            {"quay.png", Quay()},
            {"quayboats.png", Boats()},
            {"quaylamps.png", Lamps()},
            {"railing.png", Railing()}};
}

std::map<std::string, std::vector<u8>> StageStandPictures() {
    DemoCanvas mira = FigureCanvas({60, 70, 110, 255}, {70, 40, 30, 255});
    DemoCanvas osk = FigureCanvas({90, 60, 40, 255}, {30, 30, 34, 255});
    DrawFigureEyes(osk, 0);
    DrawFigureMouth(osk, 0);
    std::vector<paz::DefinitionEntry> parts;
    for (int frame = 0; frame < 3; ++frame)
        parts.push_back(Part(mira, std::string("eyes ") + kEyeFrames[frame], kEyeX, kEyeY, kEyeW,
                             kEyeH, DrawFigureEyes, frame));
    for (int frame = 0; frame < 3; ++frame)
        parts.push_back(Part(mira, std::string(kMouthPart) + " " + kMouthFrames[frame], kMouthX,
                             kMouthY, kMouthW, kMouthH, DrawFigureMouth, frame));
    DrawFigureEyes(mira, 0);
    DrawFigureMouth(mira, 0);
    return {{"mira.png", mira.EncodePng()},
            {"mira.ani", paz::WriteCharDefinition(parts)},
            {"osk.png", osk.EncodePng()}};
}

std::map<std::string, std::vector<u8>> TalkingPortraitPictures() {
    DemoCanvas mira = FigureCanvas({120, 60, 90, 255}, {70, 40, 30, 255});
    std::vector<paz::DefinitionEntry> parts;
    // A talking picture's entries name the frame first, then its group.
    for (int frame = 0; frame < 3; ++frame)
        parts.push_back(Part(mira, std::string(kEyeFrames[frame]) + " eyes", kEyeX, kEyeY, kEyeW,
                             kEyeH, DrawFigureEyes, frame));
    for (int frame = 0; frame < 3; ++frame)
        parts.push_back(Part(mira, std::string(kMouthFrames[frame]) + " mouth", kMouthX, kMouthY,
                             kMouthW, kMouthH, DrawFigureMouth, frame));
    DrawFigureEyes(mira, 0);
    DrawFigureMouth(mira, 0);
    return {{"miratalk.png", mira.EncodePng()}, {"miratalk.ani", paz::WriteCharDefinition(parts)}};
}

}  // namespace vosk::demo
