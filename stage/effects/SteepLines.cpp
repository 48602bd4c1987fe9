/*
 * Keeps lines in a vector indexed by their number, plus a bitset marking the lines that are
 * active. Reset sizes both, and Add starts one line. DrawRows advances each active line through
 * the band and clears its bit once its last row is drawn.
 */
#include "stage/effects/SteepLines.h"

#include <algorithm>
#include <bit>

namespace vosk {

void SteepLines::Reset(size_t count) {
    lines_.resize(count);
    // One bit per line, rounded up to whole words: 130 lines need 3 words.
    started_.assign((count + 63) / 64, 0);
}

void SteepLines::Add(size_t number, i32 firstRow, i32 lastRow, const State& state) {
    // An out-of-range number or an empty row span starts nothing.
    if (number >= lines_.size() || lastRow < firstRow) return;
    // nextRow begins at firstRow through aggregate initialisation.
    lines_[number] = Line{state, firstRow, lastRow};
    started_[number / 64] |= u64{1} << (number % 64);
}

template <bool kClipped>
void SteepLines::DrawRows(i32 rowEnd, const Target& target) {
    // Locals: the pixel stores could alias the target and the lines, which would keep them in
    // memory.
    u8* const base = target.base;
    const i64 pitch = target.pitch;
    const i32 width = target.width, shift = target.shift;
    u64* const touched = target.touched;
    for (size_t word = 0; word < started_.size(); ++word) {
        u64 ended = 0;
        for (u64 bits = started_[word]; bits; bits &= bits - 1) {
            Line& line = lines_[word * 64 + static_cast<size_t>(std::countr_zero(bits))];
            i32 x = line.state.x, error = line.state.error;
            const i32 across = line.state.twiceAcross, down = line.state.twiceDown;
            const u32 colour = line.state.colour;
            const i32 end = std::min(rowEnd, line.lastRow + 1);
            u8* row = base + line.nextRow * pitch;
            for (i32 y = line.nextRow; y < end; ++y, row += pitch) {
                // As unsigned, a negative x becomes huge, so one compare rejects both edges.
                if (!kClipped || static_cast<u32>(x) < static_cast<u32>(width)) {
                    reinterpret_cast<u32*>(row)[x] = colour;
                    touched[y] |= u64{1} << (x >> shift);
                }
                // Branchless: which way the error term tips is data the predictor cannot learn.
                error += across;
                // step is -1 once error reaches 0, else 0. For example, with across 2, down 6 and
                // error -2, error becomes 0, drops to -6, and x moves one column right.
                const i32 step = -static_cast<i32>(error >= 0);
                error -= down & step;
                x -= step;
            }
            line.state.x = x;
            line.state.error = error;
            // max keeps nextRow from moving back when rowEnd is before it.
            line.nextRow = std::max(line.nextRow, end);
            // bits & (~bits + 1) isolates the lowest set bit, which is this line's bit.
            if (end > line.lastRow) ended |= bits & (~bits + 1);
        }
        started_[word] &= ~ended;
    }
}

// The template is defined in this file, so both clipping variants are instantiated here for
// StreakRaster to link against.
template void SteepLines::DrawRows<false>(i32, const Target&);
template void SteepLines::DrawRows<true>(i32, const Target&);

}  // namespace vosk
