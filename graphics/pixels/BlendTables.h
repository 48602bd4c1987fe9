#pragma once
// Process-wide lookup tables of the blend modes. Row r is the destination channel, column c the
// source side. The 256 x 256 tables are filled once on first use; the opacity table is refilled
// whenever a draw asks for another opacity. Only the compositing thread uses them.
#include <array>

#include "core/Types.h"

namespace vosk {

using BlendTable = std::array<std::array<u8, 256>, 256>;
using OpacityRow = std::array<u8, 256>;

// [r][c] = floor(r * c / 255)
const BlendTable& MultiplyTable();
// [r][c] = 255 - floor((255 - r) * (255 - c) / 255)
const BlendTable& ScreenTable();
// [r][c] = c < 128 ? floor(2rc / 256) : 255 - floor((255 - r) * (511 - 2c) / 256)
const BlendTable& OverlayTable();
// [i] = opacity >= 255 ? i : floor(i * opacity / 255), for the opacity last built
const OpacityRow& OpacityTable();
int OpacityTableOpacity();

void BuildScreenMultiplyTables();
void BuildOverlayTable();
void BuildOpacityTable(int opacity);

}  // namespace vosk
