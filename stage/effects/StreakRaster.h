#pragma once
// Clears a surface and draws many thin lines on it, each as Bresenham's algorithm lays it out,
// row by row down the surface instead of line by line. A steep line touches a new row at every
// pixel; drawn one after another, two hundred of them miss the cache at nearly every pixel after
// a clear has swept the surface out of it. Here each row is cleared and drawn while it is in the
// cache, and only the stretches of a row drawn into last time are cleared. Nothing else may
// draw on the surface between two calls. Where lines cross, the later line's pixel wins, as
// it would drawn in order. A shallow line fills its run on a row at once. When every line is steep
// (rain), rows go a band at a time, each line drawn down the band in a loop of its own (see
// SteepLines): stepping lines one row at a time cost more than the cache misses it saved.
#include <algorithm>
#include <vector>

#include "core/Types.h"
#include "stage/effects/SteepLines.h"

namespace vosk {

class ImageSurface;

struct RasterLine {
    i32 x = 0, y = 0;
    i32 dx = 0, dy = 0;  // both 0 or more
    u32 colour = 0;      // the 32-bit pixel value written
};

class StreakRaster {
  public:
    // Every pixel := 0, then every pixel of every line := its colour; pixels outside the
    // surface are skipped.
    void ClearAndDraw(ImageSurface* target, const std::vector<RasterLine>& lines);

  private:
    // A line being drawn: its next pixel, the steps left and the error term.
    struct Walk {
        i32 index = 0;
        i32 x = 0, y = 0;
        i32 stepsLeft = 0;
        i32 error = 0;
        i32 twiceShorter = 0, twiceLonger = 0;
        // Moves of one step along the longer axis, and of one across the shorter.
        i32 alongX = 0, alongY = 0, acrossX = 0, acrossY = 0;
        u32 colour = 0;

        explicit Walk(const RasterLine& line, i32 lineIndex);
        // Without branches: which way the error term tips is data the predictor cannot learn.
        void Step() {
            --stepsLeft;
            error += twiceShorter;
            const i32 across = -static_cast<i32>(error >= 0);
            error -= twiceLonger & across;
            x += alongX + (acrossX & across);
            y += alongY + (acrossY & across);
        }
        // A shallow line's pixels on its current row, as many as Step would take before it
        // leaves the row or the line ends: the error term tells how many at once.
        i32 RowRun() const {
            if (twiceShorter <= 0 || error >= 0) return stepsLeft;
            return std::min(stepsLeft, std::max(1, (twiceShorter - 1 - error) / twiceShorter));
        }
        // Steps over a run found by RowRun.
        void SkipRun(i32 run) {
            stepsLeft -= run;
            x += run;
            error += run * twiceShorter;
            if (error >= 0) {
                error -= twiceLonger;
                ++y;
            }
        }
    };

    // The sweep when every line is steep: one pixel a row each, stepped together.
    void SweepSteep(const std::vector<RasterLine>& lines, u8* base, i64 pitch);
    // Draws a walk's pixels on its current row, leaving it at its first pixel past the row.
    void DrawOnRow(Walk& walk, u32* pixels, u64& touched) const;
    // Sets to 0 the runs of chunks whose bits are set.
    void ClearChunks(u32* row, i32 width, u64 chunks) const;

    // Per row, a bit for each of 64 chunks of the row drawn into last time.
    std::vector<u64> touched_;
    const ImageSurface* surface_ = nullptr;
    i32 width_ = 0, height_ = 0;
    i32 chunk_ = 16;  // pixels per chunk, a power of two
    i32 chunkShift_ = 4;
    std::vector<std::vector<i32>> startingAt_;
    std::vector<Walk> active_;
    SteepLines steep_;
};

}  // namespace vosk
