#pragma once
// Helpers for the tile-by-tile drawing of the compositor and the texture mixing: the quad of one
// tile and the stage and blend states set as a group.
#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/device/d3dDevice.h"

namespace vosk {

// Draws the top-left tileWidth x tileHeight texels of the stage-0 texture (a square of side
// `textureSize`) at (x, y), one texel per pixel, with the diffuse colour. The quad covers the
// tile only, so nothing beyond the tile's right and bottom edges is touched.
d3dResult DrawTileQuad(d3dDevice& device, i32 x, i32 y, i32 tileWidth, i32 tileHeight,
                       i32 textureSize, u32 diffuse);

// Draws `source` (texels of the stage-0 texture, textureWidth x textureHeight) at (x, y), one
// texel per pixel, with the diffuse colour.
d3dResult DrawTexelQuad(d3dDevice& device, i32 x, i32 y, const Rect& source, i32 textureWidth,
                        i32 textureHeight, u32 diffuse);

void SetStage(d3dDevice& device, u32 stage, const d3dStageSetup& setup);
void DisableStage(d3dDevice& device, u32 stage);
void SetBlend(d3dDevice& device, bool enable, d3dBlend source, d3dBlend destination);

// White with the given alpha (above 255 counts as 255, below 0 as 0).
u32 WhiteWithAlpha(i32 alpha);

}  // namespace vosk
