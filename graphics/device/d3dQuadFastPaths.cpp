// The specialised quad loops. Texels come whole rows at a time: straight from the texture when
// the quad maps them one per pixel, else gathered into the span's scratch row.
#include <algorithm>
#include <cstring>

#include "graphics/device/d3dByteMath.h"
#include "graphics/device/d3dQuadPaths.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

// Two bytes of a pixel, red and blue, as two 16-bit lanes.
constexpr u32 kLanes = 0x00FF00FFu;

// round(x / 255) in each 16-bit lane, for lane values x <= 255 x 255: with n = x + 127 <= 65152,
// (n + 1 + (n >> 8)) >> 8 is floor(n / 255), and no lane carries into the next.
inline u32 DivideLanes(u32 sums) {
    const u32 n = sums + 0x007F007Fu;
    return ((n + 0x00010001u + ((n >> 8) & kLanes)) >> 8) & kLanes;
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

// a = round(texel alpha x opacity / 255); every colour byte min(round((s x a + d x 255) / 255),
// 255), which is min(d + round(s x a / 255), 255), the alpha byte the same with a as its source.
// Red and blue go through together, a 16-bit lane each (see DivideLanes).
void DrawAddScaled(const d3dQuadSpan& span, const d3dDrawState& state) {
    const u32 opacity = state.diffuse >> 24;
    const bool inOrder = ColumnsInOrder(span);
    // Lanes of up to 510 cut to 255.
    auto saturate = [](u32 sums) {
        const u32 over = (sums >> 8) & 0x00010001u;
        return (sums | (over * 0xFF)) & kLanes;
    };
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        const u32* from = TexelRow(span, y, inOrder);
        u32* to = TargetRow(span, y);
        for (i32 i = 0; i < span.width; ++i) {
            const u32 s = from[i], d = to[i];
            const u32 a = Mul(AlphaOf(s), opacity);
            const u32 rb = saturate((d & kLanes) + DivideLanes((s & kLanes) * a));
            const u32 g = std::min(Ch(d, 8) + Div255Round(Ch(s, 8) * a), 255u);
            const u32 alpha = std::min(AlphaOf(d) + Div255Round(a * a), 255u);
            to[i] = alpha << 24 | g << 8 | rb;
        }
    }
}

void DrawOverlayTexel(const d3dQuadSpan& span, const d3dDrawState& state) {
    const bool inOrder = ColumnsInOrder(span);
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        const u32* from = TexelRow(span, y, inOrder);
        u32* to = TargetRow(span, y);
        for (i32 i = 0; i < span.width; ++i)
            to[i] = OverlayPixel(from[i], to[i], state.blend.weight);
    }
}

// Texels one per pixel are copied with their alpha replaced in one pass; gathered ones are
// gathered straight into the target and their alpha replaced in place.
void DrawCopyDiffuseAlpha(const d3dQuadSpan& span, const d3dDrawState& state) {
    const BinaryPixelRoutine copy = ActivePixelRoutines().deviceCopyAlpha_8888_8888;
    const int alpha = static_cast<int>(state.diffuse >> 24);
    const bool inOrder = ColumnsInOrder(span);
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        u8* to = reinterpret_cast<u8*>(TargetRow(span, y));
        const u8* from = reinterpret_cast<const u8*>(span.texture->Row(span.rows[y - span.top]));
        if (inOrder) {
            copy(to, 0, from + 4 * static_cast<size_t>(span.columns[0]), 0, span.width, 1, alpha);
        } else {
            ActivePixelRoutines().gather_8888_8888(to, from, span.columns, span.width);
            copy(to, 0, to, 0, span.width, 1, alpha);
        }
    }
}

// The texels' colours weighed against the pixels' by the pixels' alpha, the alphas added up to
// 255 (deviceMixByDestAlpha_8888_8888).
void DrawMixByDestAlpha(const d3dQuadSpan& span, const d3dDrawState& state) {
    const BinaryPixelRoutine mix = ActivePixelRoutines().deviceMixByDestAlpha_8888_8888;
    const int sourceAlpha = static_cast<int>(state.diffuse >> 24);
    const bool inOrder = ColumnsInOrder(span);
    for (i32 y = span.top; y < span.top + span.height; ++y) {
        mix(reinterpret_cast<u8*>(TargetRow(span, y)), 0,
            reinterpret_cast<const u8*>(TexelRow(span, y, inOrder)), 0, span.width, 1,
            sourceAlpha);
    }
}

constexpr std::array<d3dQuadRoutine, kD3dQuadPathCount> kRoutines = {
    DrawQuadGeneral,       // General
    DrawCopy,              // Copy
    DrawOver,              // Over
    DrawAddScaled,         // AddScaled
    DrawOverlayTexel,      // OverlayTexel
    DrawCopyDiffuseAlpha,  // CopyDiffuseAlpha
    DrawMixByDestAlpha,    // MixByDestAlpha
};

}  // namespace

const std::array<d3dQuadRoutine, kD3dQuadPathCount>& QuadRoutines() {
    return kRoutines;
}

}  // namespace vosk
