// The specialised quad loops. Texels come whole rows at a time: straight from the texture when
// the quad maps them one per pixel, else gathered into the span's scratch row.
#include <algorithm>
#include <cstring>

#include "graphics/device/d3dQuadPaths.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

// round(x / 255) for 0 <= x <= 2 * 255 * 255.
inline u32 Div255Round(u32 x) {
    return (x + 127) / 255;
}

bool ColumnsInOrder(const d3dQuadSpan& span) {
    return span.columns[span.width - 1] - span.columns[0] == span.width - 1;
}

// The texels under the span's row y, left to right.
const u32* TexelRow(const d3dQuadSpan& span, i32 y, bool inOrder) {
    const u32* from = span.texture->Row(span.rows[y - span.top]);
    if (inOrder) return from + span.columns[0];
    ActivePixelRoutines().gather_8888_8888(reinterpret_cast<u8*>(span.scratch),
                                           reinterpret_cast<const u8*>(from), span.columns,
                                           span.width);
    return span.scratch;
}

u32* TargetRow(const d3dQuadSpan& span, i32 y) {
    return span.target->Row(y) + span.left;
}

void DrawCopy(const d3dQuadSpan& span, const d3dDrawState&) {
    const bool inOrder = ColumnsInOrder(span);
    const size_t bytes = static_cast<size_t>(span.width) * 4;
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        if (inOrder) {
            std::memcpy(TargetRow(span, y), TexelRow(span, y, true), bytes);
        } else {
            // Gathered straight into the target: no second copy.
            ActivePixelRoutines().gather_8888_8888(
                reinterpret_cast<u8*>(TargetRow(span, y)),
                reinterpret_cast<const u8*>(span.texture->Row(span.rows[y - span.top])),
                span.columns, span.width);
        }
    }
}

void DrawOver(const d3dQuadSpan& span, const d3dDrawState& state) {
    const BinaryPixelRoutine over = ActivePixelRoutines().deviceOver_8888_8888;
    const int opacity = static_cast<int>(state.diffuse >> 24);
    const bool inOrder = ColumnsInOrder(span);
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        over(reinterpret_cast<u8*>(TargetRow(span, y)), 0,
             reinterpret_cast<const u8*>(TexelRow(span, y, inOrder)), 0, span.width, 1, opacity);
    }
}

void DrawCopyDiffuseAlpha(const d3dQuadSpan& span, const d3dDrawState& state) {
    const u32 alpha = state.diffuse & 0xFF000000u;
    const bool inOrder = ColumnsInOrder(span);
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        const u32* from = TexelRow(span, y, inOrder);
        u32* to = TargetRow(span, y);
        for (i32 i = 0; i < span.width; ++i) to[i] = (from[i] & 0x00FFFFFFu) | alpha;
    }
}

// Every colour byte round((s x da + d x (255 - da)) / 255), the alpha min(sa + da, 255), with sa
// the diffuse alpha and da the pixel's.
void DrawMixByDestAlpha(const d3dQuadSpan& span, const d3dDrawState& state) {
    const u32 sourceAlpha = state.diffuse >> 24;
    const bool inOrder = ColumnsInOrder(span);
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        const u32* from = TexelRow(span, y, inOrder);
        u32* to = TargetRow(span, y);
        for (i32 i = 0; i < span.width; ++i) {
            const u32 s = from[i], d = to[i];
            const u32 da = d >> 24;
            u32 out = std::min(sourceAlpha + da, 255u) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const u32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                out |= Div255Round(sc * da + dc * (255 - da)) << shift;
            }
            to[i] = out;
        }
    }
}

constexpr std::array<d3dQuadRoutine, kD3dQuadPathCount> kRoutines = {
    DrawQuadGeneral,       // General
    DrawCopy,              // Copy
    DrawOver,              // Over
    DrawCopyDiffuseAlpha,  // CopyDiffuseAlpha
    DrawMixByDestAlpha,    // MixByDestAlpha
};

}  // namespace

const std::array<d3dQuadRoutine, kD3dQuadPathCount>& QuadRoutines() {
    return kRoutines;
}

}  // namespace vosk
