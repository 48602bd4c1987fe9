/*
 * Builds the sample tables of a stretch. Stepped gives each target pixel a near and a far source
 * index from 16.16 fixed-point positions. For groups these indices into blocks of kBlock and,
 * where it can, gives each block a window of kBlock consecutive source pixels with offsets into
 * it, so a wide layer loads the window once and shuffles instead of gathering.
 */
#include "graphics/pixels/StretchColumns.h"

#include <algorithm>
#include <utility>

namespace vosk {

StretchSamples StretchSamples::Stepped(i32 first, i32 end, i32 sourceSize, i32 targetSize) {
    // Stretching 8 to 4 gives a step of 131072, so target 1 sits at 2.0 with near 2 and far
    // (131072 + 65536) >> 16 = 3.
    const u64 step = (static_cast<u64>(sourceSize) << 16) / static_cast<u64>(targetSize);
    const u64 last = static_cast<u64>(sourceSize - 1);
    StretchSamples s;
    s.near.resize(static_cast<size_t>(std::max(end - first, 0)));
    s.far.resize(s.near.size());
    for (size_t i = 0; i < s.near.size(); ++i) {
        const u64 position = (first + i) * step;
        s.near[i] = static_cast<i32>(std::min(position >> 16, last));
        s.far[i] = static_cast<i32>(std::min((position + step / 2) >> 16, last));
    }
    return s;
}

StretchColumns StretchColumns::For(StretchSamples samples, i32 rowWidth) {
    StretchColumns c;
    c.near = std::move(samples.near);
    c.far = std::move(samples.far);
    // Pixels past the last whole block get no window.
    const size_t blocks = c.near.size() / kBlock;
    c.windowStart.assign(blocks, -1);
    c.windowPicks.assign(blocks, Picks{});
    for (size_t b = 0; b < blocks; ++b) {
        const i32* n = c.near.data() + b * kBlock;
        const i32* f = c.far.data() + b * kBlock;
        i32 low = n[0], high = n[0];
        for (i32 i = 0; i < kBlock; ++i) {
            low = std::min({low, n[i], f[i]});
            high = std::max({high, n[i], f[i]});
        }
        // The window starts at the lowest sample, or before it where the row ends within eight.
        const i32 start = std::min(low, rowWidth - kBlock);
        // A row narrower than kBlock, or samples spread over kBlock or more pixels, leaves
        // windowStart at -1. With rowWidth 10, a kBlock of 8 and samples 5 to 9, start is min(5,
        // 2) = 2 and the picks run from 3 to 7.
        if (start < 0 || high - start >= kBlock) {
            c.windowsOnly = false;
            continue;
        }
        c.windowStart[b] = start;
        Picks& picks = c.windowPicks[b];
        for (i32 i = 0; i < kBlock; ++i) {
            picks.near[i] = n[i] - start;
            picks.far[i] = f[i] - start;
        }
    }
    return c;
}

}  // namespace vosk
