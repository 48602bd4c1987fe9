/*
 * Builds the start values of the tile transitions. BuildTileTable rejects kinds outside 3 to 13
 * and empty grids, shuffles a column order first for kind 13 only, and then fills one entry per
 * tile, rows top to bottom and each row left to right, with the negated delay that Delay gives.
 * Delay picks a formula by kind: kinds 10 and 11 measure distance through RadialDelay, and kinds
 * 12 and 13 draw on rand.
 */
#include "stage/TransitionTiles.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace vosk {
namespace {

// Distance of the tile from the centre (outwards) or from the edges (inwards), in 10 x cols units.
i32 RadialDelay(const TileGrid& g, i32 r, i32 c, bool fromEdges) {
    const i32 halfCols = g.cols / 2, halfRows = g.rows / 2;
    i32 dx = std::abs(halfCols - c), dy = std::abs(halfRows - r);
    if (fromEdges) {
        // With fromEdges the distance is flipped, so edge tiles count as nearest. For example,
        // with 16 columns halfCols is 8, and column 0 has dx 8, which becomes 0.
        dx = halfCols - dx;
        dy = halfRows - dy;
    }
    const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // The distance is scaled by 10 x cols. For example, dx 3 and dy 4 on 16 columns give 5 x 160 =
    // 800.
    return static_cast<i32>(distance * 10 * g.cols);
}

std::vector<i32> ColumnOrder(const TileGrid& g, const std::function<i32()>& rand) {
    std::vector<i32> perm(static_cast<size_t>(g.cols));
    std::iota(perm.begin(), perm.end(), 0);
    // Only swaps are made, so the result stays a permutation of 0..cols-1 whatever rand returns.
    for (i32 i = 0; i < g.cols; ++i)
        std::swap(perm[static_cast<size_t>(i)], perm[static_cast<size_t>(rand() % g.cols)]);
    return perm;
}

i32 Delay(i32 kind, const TileGrid& g, i32 r, i32 c, const std::function<i32()>& rand,
          const std::vector<i32>& perm) {
    const i32 n = g.Count(), cols = g.cols, rows = g.rows;
    switch (kind) {
        case 3:
            return 0;
        case 4:
            return 10 * (r * cols + c);
        case 5:
            return 10 * (n - 1 - (r * cols + c));
        case 6:
            return 10 * (c * cols + r);
        case 7:
            return 10 * ((cols - 1) * cols + rows - 1 - r - c * cols);
        case 8:
            // Tiles on the same anti-diagonal r + c share a delay. For example, on a 20 x 30 grid,
            // tile (1,2) gets 10 x 50 x 3 = 1500.
            return 10 * (rows + cols) * (r + c);
        case 9:
            return 10 * (rows + cols) * ((rows - 1 - r) + (cols - 1 - c));
        case 10:
            return RadialDelay(g, r, c, true);
        case 11:
            return RadialDelay(g, r, c, false);
        case 12:
            // The delay is random, in 0..10n-1.
            return rand() % (n * 10);
        case 13:
            // The column's shuffled rank sets a block of 10 x rows, and the row adds 10 x cols
            // within it.
            return perm[static_cast<size_t>(c)] * 10 * rows + r * 10 * cols;
        default:
            return 0;
    }
}

}  // namespace

std::vector<i32> BuildTileTable(i32 kind, const TileGrid& grid, const std::function<i32()>& rand) {
    // Count() above 0 also keeps cols and n x 10 non-zero for the modulos in ColumnOrder and
    // Delay.
    if (kind < 3 || kind > 13 || grid.Count() <= 0) return {};
    const std::vector<i32> perm = kind == 13 ? ColumnOrder(grid, rand) : std::vector<i32>{};
    std::vector<i32> table(static_cast<size_t>(grid.Count()));
    for (i32 r = 0; r < grid.rows; ++r)
        for (i32 c = 0; c < grid.cols; ++c)
            table[static_cast<size_t>(r * grid.cols + c)] = -Delay(kind, grid, r, c, rand, perm);
    return table;
}

}  // namespace vosk
