#include "tools/demo/DemoTransitions.h"

#include <algorithm>
#include <cmath>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoRandom.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
constexpr i32 kWaterLine = 380;

// Sky, a body in it, its light on the water below, and the scene's name in large letters.
struct Scene {
    Colour skyTop, skyBottom, waterTop, waterBottom, body;
    double bodyX, bodyY, bodyRadius;
    const char* name;
    u32 starSeed;  // 0: no stars
};

std::vector<u8> DrawScene(const Scene& s) {
    DemoCanvas canvas(kWidth, kHeight, {0, 0, 0, 255});
    for (i32 y = 0; y < kHeight; ++y) {
        const Colour row = y < kWaterLine ? Mix(s.skyTop, s.skyBottom, y / double(kWaterLine))
                                          : Mix(s.waterTop, s.waterBottom,
                                                (y - kWaterLine) / double(kHeight - kWaterLine));
        canvas.FillRect(0, y, kWidth, y + 1, row);
    }
    if (s.starSeed != 0) {
        Lcg random(s.starSeed);
        for (int i = 0; i < 140; ++i)
            canvas.FillCircle(random.Next(kWidth), random.Next(kWaterLine - 40), 1.2,
                              {255, 255, 240, static_cast<u8>(120 + random.Next(120))});
    }
    canvas.Glow(s.bodyX, s.bodyY, s.bodyRadius * 4, {s.body.r, s.body.g, s.body.b, 90});
    canvas.FillCircle(s.bodyX, s.bodyY, s.bodyRadius, s.body);
    // The body's light broken into ripples on the water.
    for (i32 y = kWaterLine + 8, i = 0; y < kHeight; y += 14, ++i) {
        const i32 half = 18 + i * 5 + (i % 3) * 9;
        canvas.FillRect(static_cast<i32>(s.bodyX) - half, y, static_cast<i32>(s.bodyX) + half,
                        y + 4, {s.body.r, s.body.g, s.body.b, 110});
    }
    const i32 scale = 10;
    const i32 x = (kWidth - DemoCanvas::TextWidth(s.name, scale)) / 2;
    canvas.Text(x, 60, s.name, scale, {255, 255, 255, 200});
    return canvas.EncodePng();
}

// A grey picture whose value at each pixel is `value(x, y)` in 0..1.
template <typename Value>
std::vector<u8> DrawRule(Value value) {
    DemoCanvas canvas(kWidth, kHeight, {0, 0, 0, 255});
    for (i32 y = 0; y < kHeight; ++y)
        for (i32 x = 0; x < kWidth; ++x) {
            const u8 v = static_cast<u8>(std::lround(std::clamp(value(x, y), 0.0, 1.0) * 255));
            canvas.Set(x, y, {v, v, v, 255});
        }
    return canvas.EncodePng();
}

}  // namespace

void AddTransitionPictures(std::map<int, ArchiveContents>& contents) {
    ArchiveContents& bg = contents[kArchiveBg];
    bg["tourdawn.png"] = DrawScene({{250, 170, 150},
                                    {255, 220, 140},
                                    {90, 120, 160},
                                    {30, 50, 90},
                                    {255, 236, 170},
                                    300,
                                    300,
                                    60,
                                    "DAWN",
                                    0});
    bg["tourdusk.png"] = DrawScene({{10, 14, 48},
                                    {70, 50, 110},
                                    {20, 26, 60},
                                    {4, 6, 20},
                                    {230, 230, 250},
                                    760,
                                    150,
                                    40,
                                    "DUSK",
                                    7});
    ArchiveContents& sys = contents[kArchiveSys];
    // Light at the centre, dark at the corners: in a rule wipe the light parts change first, so
    // the new scene opens as a ring growing from the centre.
    const double corner = std::hypot(kWidth / 2.0, kHeight / 2.0);
    sys["rulering.png"] = DrawRule([corner](i32 x, i32 y) {
        return 1.0 - std::hypot(x - kWidth / 2.0, y - kHeight / 2.0) / corner;
    });
    // Waves running from the top-left corner to the bottom-right one.
    sys["rulewaves.png"] = DrawRule([](i32 x, i32 y) {
        const double along = (x + y) / double(kWidth + kHeight);
        return along + 0.06 * std::sin(x / 37.0) * std::cos(y / 23.0);
    });
}

}  // namespace vosk::demo
