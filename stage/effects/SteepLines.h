#pragma once
// Steep lines (one pixel on every row) drawn down a surface a band of rows at a time: within a
// band each line is drawn in a tight loop of its own, its state held in registers, while the
// band's rows stay in the cache. Each line keeps its place by its number, and a bit per number
// says which lines have started and not ended: walking the bits upwards visits them in line
// order, so where lines cross the later one's pixel wins, and lines join and leave at no cost.
#include <vector>

#include "core/Types.h"

namespace vosk {

class SteepLines {
  public:
    // A line's Bresenham state at its first pixel: the pixel's column, the error term and twice
    // its run across and down.
    struct State {
        i32 x = 0;
        i32 error = 0;
        i32 twiceAcross = 0, twiceDown = 0;
        u32 colour = 0;
    };
    // Where pixels go: rows `pitch` bytes apart from `base`, `width` columns each, and one
    // u64 per row gathering the chunks written (the chunk of column x is x >> shift).
    struct Target {
        u8* base = nullptr;
        i64 pitch = 0;
        i32 width = 0;
        i32 shift = 0;
        u64* touched = nullptr;
    };

    // Room for lines numbered 0 to count - 1, none of them started.
    void Reset(size_t count);
    // Starts line `number` with its first pixel on `firstRow` and its last on `lastRow`.
    void Add(size_t number, i32 firstRow, i32 lastRow, const State& state);
    // Draws the pixels of every started line from the row after those drawn before up to
    // rowEnd (not included), and drops the lines that end there. With kClipped, pixels off
    // [0, width) are skipped; without, none may be.
    template <bool kClipped>
    void DrawRows(i32 rowEnd, const Target& target);

  private:
    struct Line {
        State state;
        i32 nextRow = 0, lastRow = 0;
    };

    std::vector<Line> lines_;
    std::vector<u64> started_;
};

}  // namespace vosk
