#pragma once
// Steep lines (one pixel on every row) being drawn row by row down a surface, kept in line
// order as parallel arrays: writing every line's pixel on a row is one tight loop, and stepping
// them all to the next row another, free of the pixel stores.
#include <vector>

#include "core/Types.h"

namespace vosk {

class SteepLines {
  public:
    // A line's Bresenham state on the row it joins at: its pixel's column, the error term, the
    // pixels it has left and twice its run across and down.
    struct State {
        i32 x = 0;
        i32 error = 0;
        i32 pixelsLeft = 0;
        i32 twiceAcross = 0, twiceDown = 0;
        u32 colour = 0;
    };

    void Clear();
    // Adds a line after those of a lower order and before those of a higher one.
    void Add(i32 order, const State& state);
    // Writes each line's pixel on this row (those off [0, width) skipped), steps every line to
    // the next row and drops the finished ones. Returns the chunks written, a bit each (the
    // chunk of column x is x >> shift).
    u64 DrawRow(u32* row, i32 width, i32 shift);

  private:
    void DropFinished();

    std::vector<i32> order_, x_, error_, left_, twiceAcross_, twiceDown_;
    std::vector<u32> colour_;
};

}  // namespace vosk
