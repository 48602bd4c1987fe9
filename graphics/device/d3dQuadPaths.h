#pragma once
// The loops that draw a quad's pixels once the device has cut it to its render target and mapped
// its pixels to texels: one per d3dQuadPath, in a table the decoded state indexes, the general
// pipeline (every state the device has, one pixel at a time) at index 0. Each specialised loop
// gives exactly the general pipeline's pixels for the states its path is chosen for.
#include <array>

#include "core/Types.h"
#include "graphics/device/d3dDrawState.h"
#include "graphics/device/d3dTexture.h"

namespace vosk {

// The pixels [left, left + width) x [top, top + height) of the target and, with a texture, the
// texel column and row under each of them.
struct d3dQuadSpan {
    d3dTexture* target;
    const d3dTexture* texture;  // null: the stages sample opaque black
    i32 left, top, width, height;
    const i32* columns;  // width entries, null without a texture
    const i32* rows;     // height entries, null without a texture
    // A row of `width` pixels the loops may use for gathered texels.
    u32* scratch;
};

using d3dQuadRoutine = void (*)(const d3dQuadSpan& span, const d3dDrawState& state);

// The general pipeline: texture stages, then blending, per pixel.
void DrawQuadGeneral(const d3dQuadSpan& span, const d3dDrawState& state);

// The loop of each path, indexed by the path's number.
const std::array<d3dQuadRoutine, kD3dQuadPathCount>& QuadRoutines();

}  // namespace vosk
