#pragma once
// The delay tables of the tile transitions (kinds 3 to 13): 40 x 40 tiles over the screen, each
// starting minus its delay in progress units, so that it begins to grow once the progress has
// passed the delay.
#include <functional>
#include <vector>

#include "core/Types.h"

namespace vosk {

struct TileGrid {
    static constexpr i32 kTileSize = 40;
    i32 cols = 0;
    i32 rows = 0;
    i32 Count() const { return cols * rows; }
    static TileGrid ForScreen(i32 width, i32 height) {
        return {(width + kTileSize - 1) / kTileSize, (height + kTileSize - 1) / kTileSize};
    }
};

// One value per tile (rows top to bottom, each left to right): minus the tile's delay for the
// kind. `rand` gives 0..32767 (kinds 12 and 13); other kinds give an empty table.
std::vector<i32> BuildTileTable(i32 kind, const TileGrid& grid, const std::function<i32()>& rand);

}  // namespace vosk
