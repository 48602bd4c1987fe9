#pragma once
// The source columns a row of the software stretch reads (see SoftStretch.h), worked out once
// for all the rows (and kept for every frame while the sizes stay): for each target pixel the
// column under its sample position and the one half a step further. The wide layers take the row in
// blocks of eight target pixels; where a block's sixteen samples lie within eight pixels of the
// source row, it loads those eight once and picks the samples from them, so the table keeps each
// block's window and picks.
#include <vector>

#include "core/Types.h"

namespace vosk {

// The sample columns (or rows) of target pixels [first, end) of a stretch of sourceSize to
// targetSize (both above zero), in 16.16 fixed point steps of sourceSize x 65536 / targetSize.
struct StretchSamples {
    std::vector<i32> near, far;

    static StretchSamples Stepped(i32 first, i32 end, i32 sourceSize, i32 targetSize);
};

struct StretchColumns {
    static constexpr i32 kBlock = 8;

    std::vector<i32> near, far;
    // Per block: the first of the eight source pixels that hold its samples, or -1 where they are
    // not within eight pixels or the row ends before the eighth.
    std::vector<i32> windowStart;
    // Per block: the near and far samples' offsets from windowStart (zeros for a block without a
    // window), aligned for whole-register loads.
    struct alignas(32) Picks {
        i32 near[kBlock], far[kBlock];
    };
    std::vector<Picks> windowPicks;
    // Every block has a window (so a loop over the blocks need not ask).
    bool windowsOnly = true;

    i32 Count() const { return static_cast<i32>(near.size()); }

    // The columns of a row of `rowWidth` pixels (every sample below it; as many far as near).
    static StretchColumns For(StretchSamples samples, i32 rowWidth);
};

}  // namespace vosk
