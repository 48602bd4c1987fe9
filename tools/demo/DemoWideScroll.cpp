#include "tools/demo/DemoWideScroll.h"

#include <cmath>
#include <numbers>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoStage.h"

namespace vosk::demo {

namespace {

constexpr i32 kHeight = 640;
// Both widths hold a whole number of every wave below, so the pictures join round their edges.
constexpr i32 kFarWidth = 2400;
constexpr i32 kNearWidth = 2048;

double Wave(i32 x, i32 period) {
    return std::sin(2 * std::numbers::pi * x / period);
}

std::vector<u8> FarLandscape() {
    DemoCanvas canvas(kFarWidth, kHeight);
    canvas.VerticalGradient({40, 50, 110}, {240, 160, 110});
    canvas.Glow(600, 330, 160, {255, 220, 150, 160});
    canvas.FillCircle(600, 330, 40, {255, 236, 190});
    for (i32 x = 0; x < kFarWidth; ++x) {
        const i32 far = 380 + static_cast<i32>(40 * Wave(x, 800) + 25 * Wave(x, 480));
        canvas.FillRect(x, far, x + 1, kHeight, {80, 86, 130});
        const i32 near = 470 + static_cast<i32>(20 * Wave(x, 600) + 12 * Wave(x, 300));
        canvas.FillRect(x, near, x + 1, kHeight, {60, 90, 80});
    }
    // Fields in stripes and a tower on every third of the width, to follow with the eye.
    for (i32 y = 540; y < kHeight; y += 24) canvas.FillRect(0, y, kFarWidth, y + 10, {80, 110, 70});
    for (i32 tower = 0; tower < 3; ++tower) {
        const i32 x = 300 + tower * 800;
        canvas.FillRect(x, 330, x + 26, 500, {50, 46, 60});
        canvas.FillRect(x - 8, 318, x + 34, 332, {50, 46, 60});
        canvas.Glow(x + 13, 312, 24, {255, 210, 120, 200});
    }
    return canvas.EncodePng();
}

std::vector<u8> NearPoles() {
    DemoCanvas canvas(kNearWidth, kHeight);
    const Colour wood{46, 32, 26};
    for (i32 pole = 0; pole < kNearWidth / 256; ++pole) {
        const i32 x = pole * 256 + 100;
        canvas.FillRect(x, 110, x + 12, kHeight, wood);
        canvas.FillRect(x - 30, 130, x + 42, 138, wood);
        // The wires sag to the next pole.
        for (i32 t = 0; t < 256; ++t) {
            const double u = t / 256.0 * 2 - 1;
            const i32 sag = static_cast<i32>(34 * (1 - u * u));
            // Round the picture's edge the last span joins the first pole.
            for (i32 end : {-26, 36}) {
                const i32 column = (x + end + t + kNearWidth) % kNearWidth;
                canvas.FillRect(column, 128 + sag, column + 1, 130 + sag, {30, 24, 24});
            }
        }
    }
    for (i32 x = 0; x < kNearWidth; ++x) {
        const i32 top = 560 + static_cast<i32>(18 * Wave(x, 128) + 10 * Wave(x, 512));
        canvas.FillRect(x, top, x + 1, kHeight, {22, 52, 30});
    }
    return canvas.EncodePng();
}

// The carriage window the view pans behind: a wooden frame round the screen's edges with a
// brass bead inside it, clear in the middle.
std::vector<u8> TrainWindowFrame() {
    constexpr i32 kW = 1024, kBorder = 28, kBead = 4;
    DemoCanvas canvas(kW, kHeight);
    const Colour wood{92, 56, 34};
    const Colour brass{196, 160, 80};
    canvas.FillRect(0, 0, kW, kBorder, wood);
    canvas.FillRect(0, kHeight - kBorder, kW, kHeight, wood);
    canvas.FillRect(0, 0, kBorder, kHeight, wood);
    canvas.FillRect(kW - kBorder, 0, kW, kHeight, wood);
    const i32 in = kBorder - kBead;
    canvas.FillRect(in, in, kW - in, kBorder, brass);
    canvas.FillRect(in, kHeight - kBorder, kW - in, kHeight - in, brass);
    canvas.FillRect(in, in, kBorder, kHeight - in, brass);
    canvas.FillRect(kW - kBorder, in, kW - in, kHeight - in, brass);
    return canvas.EncodePng();
}

}  // namespace

void AddWideScrollPictures(std::map<int, ArchiveContents>& contents) {
    contents[kArchiveBg]["wsfar.png"] = FarLandscape();
    contents[kArchiveBg]["trainwindow.png"] = TrainWindowFrame();
    contents[kArchiveSt]["wsnear.png"] = NearPoles();
    contents[kArchiveSt].merge(TalkingPortraitPictures());
}

}  // namespace vosk::demo
