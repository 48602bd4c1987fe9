/*
 * Checks two effect helpers against plain references. StreakRaster::ClearAndDraw must leave the
 * same pixels as clearing and then stepping each line with an error term, and TrailFader, fading
 * only what it was told was drawn, must match lowering every pixel's alpha. Each test runs several
 * frames on the same raster or fader, so anything those objects carry from one frame to the next
 * is exercised. Every input comes from a seeded CrtRandom, so a failing seed and frame repeat
 * exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CrtRandom.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/StreakRaster.h"
#include "stage/effects/TrailFader.h"
#include "tests/stage/EffectTestSupport.h"

namespace vosk {
namespace {

using efftest::SamePixels;

// The plain way: clear, then each line pixel by pixel in order.
void DrawReference(ImageSurface* target, const std::vector<RasterLine>& lines) {
    // Clearing each call matters because the test reuses one reference surface for every frame.
    target->Clear();
    for (const RasterLine& line : lines) {
        // When dx equals dy the line counts as shallow, so x is stepped and y follows.
        const bool steep = line.dy > line.dx;
        const i32 longer = steep ? line.dy : line.dx;
        const i32 shorter = steep ? line.dx : line.dy;
        // Error starts at -longer; each step adds 2*shorter, and on reaching 0 the cross
        // coordinate moves and 2*longer comes off. For dx=4, dy=2 this plots
        // (0,0),(1,1),(2,1),(3,2),(4,2).
        i32 error = -longer;
        i32 across = 0;
        // Both ends are included, so longer+1 pixels are drawn and a zero-length line still draws
        // one.
        for (i32 along = 0; along <= longer; ++along) {
            const i32 x = line.x + (steep ? across : along);
            const i32 y = line.y + (steep ? along : across);
            // Pixels for which PixelAddress gives null are skipped, so lines past the edges are
            // clipped pixel by pixel.
            if (u8* pixel = target->PixelAddress(x, y))
                *reinterpret_cast<u32*>(pixel) = line.colour;
            error += 2 * shorter;
            if (error >= 0) {
                ++across;
                error -= 2 * longer;
            }
        }
    }
}

// Steep and shallow lines mixed, shallow ones only (runs along a row, some flat), or steep ones
// only (one pixel a row, drawn another way), anywhere or wholly inside the surface's columns
// (drawn without column checks).
enum class Lines { kMixed, kShallow, kSteep, kSteepInside };

// Lines run in increasing x and y from (x, y), with dx and dy taken from remainders.
std::vector<RasterLine> RandomLines(CrtRandom& random, i32 count, Lines kind) {
    const bool steepOnly = kind == Lines::kSteep || kind == Lines::kSteepInside;
    std::vector<RasterLine> lines;
    for (i32 i = 0; i < count; ++i) {
        RasterLine line;
        // Outside kSteepInside, x spans -100..1099 and y spans -100..699, so lines cross every
        // edge of the 1024 x 640 surface.
        line.x = kind == Lines::kSteepInside ? random.Next() % 960 : random.Next() % 1200 - 100;
        line.y = random.Next() % 800 - 100;
        // Steep-only lengths are at least 1, so the slant % length below never divides by zero.
        const i32 length = random.Next() % 250 + (steepOnly ? 1 : 0);
        const i32 slant = random.Next() % 60;
        const bool steep = steepOnly || (kind == Lines::kMixed && (random.Next() & 1));
        // Steep-only lines get dx below dy. In kMixed a "steep" line keeps dx = slant, which can
        // exceed its length and then draws as shallow.
        line.dx = steep ? (steepOnly ? slant % length : slant) : length;
        // Shallow-only rises stay within a quarter of the run: length 10 gives dy in 0..2, and
        // length/4+1 is never zero.
        line.dy = steep ? length : kind == Lines::kShallow ? slant % (length / 4 + 1) : slant;
        // Each line in a frame gets its own colour, so drawing overlapping lines in a different
        // order shows up as a mismatch.
        line.colour = 0xFF000000u | static_cast<u32>(i + 1);
        lines.push_back(line);
    }
    return lines;
}

TEST(StreakRasterTest, RowByRowDrawsWhatLineByLineDraws) {
    struct Case {
        u32 seed;
        i32 lines;
        Lines kind;
    };
    // One-line cases catch single-line edge handling; 400-line cases pile up overlaps.
    for (const Case c :
         {Case{1, 1, Lines::kMixed}, Case{2, 30, Lines::kMixed}, Case{3, 400, Lines::kMixed},
          Case{9, 30, Lines::kShallow}, Case{10, 400, Lines::kShallow}, Case{4, 1, Lines::kSteep},
          Case{5, 30, Lines::kSteep}, Case{6, 400, Lines::kSteep}, Case{7, 30, Lines::kSteepInside},
          Case{8, 400, Lines::kSteepInside}}) {
        CrtRandom random(c.seed);
        ImageSurface swept(1024, 640, 32), reference(1024, 640, 32);
        swept.Fill(nullptr, 0x123456, 200);  // whatever was there before is cleared
        StreakRaster raster;
        // Three frames on one StreakRaster, with the swept surface never cleared by the test,
        // check that nothing from the previous frame survives ClearAndDraw.
        for (int frame = 0; frame < 3; ++frame) {
            const std::vector<RasterLine> lines = RandomLines(random, c.lines, c.kind);
            raster.ClearAndDraw(&swept, lines);
            DrawReference(&reference, lines);
            ASSERT_TRUE(SamePixels(swept, reference)) << c.seed << " frame " << frame;
        }
    }
}

// Both surfaces start fully opaque green. Fade runs on frame 0 before any MarkDrawn, and still the
// whole surface must match the fully faded reference.
TEST(TrailFaderTest, FadingDrawnTilesEqualsFadingEverything) {
    CrtRandom random(5);
    ImageSurface tiled(1024, 640, 32), whole(1024, 640, 32);
    tiled.Fill(nullptr, 0x00FF00, 255);
    whole.Fill(nullptr, 0x00FF00, 255);
    TrailFader fader(1024, 640);
    for (int frame = 0; frame < 12; ++frame) {
        fader.Fade(&tiled);
        // The reference lowers the alpha byte of every pixel, 255 to 207 to 159 and so on, and
        // drops to 0 once below kStep.
        for (i32 y = 0; y < 640; ++y)
            for (i32 x = 0; x < 1024; ++x) {
                u8* pixel = whole.PixelAddress(x, y);
                pixel[3] = pixel[3] < TrailFader::kStep ? 0 : static_cast<u8>(pixel[3] - 48);
            }
        for (int i = 0; i < 20; ++i) {
            // Rectangles of 1 to 40 pixels a side start from -40 up to beyond the surface, so some
            // lie partly or wholly off it.
            const i32 x = random.Next() % 1100 - 40;
            const i32 y = random.Next() % 700 - 40;
            const Rect rect{x, y, x + 1 + random.Next() % 40, y + 1 + random.Next() % 40};
            const u32 alpha = static_cast<u32>(random.Next() & 255);
            tiled.Fill(&rect, 0x0000FF, alpha);
            whole.Fill(&rect, 0x0000FF, alpha);
            // Only marked rectangles tell the fader what changed; Fade on the next frame must
            // cover them.
            fader.MarkDrawn(rect);
        }
        ASSERT_TRUE(SamePixels(tiled, whole)) << "frame " << frame;
    }
}

}  // namespace
}  // namespace vosk
