/*
 * Issues the device draws for textured rectangles and sets texture-stage and blend states in
 * groups. Both quad builders fill four pre-transformed vertices in triangle-strip order: top-left,
 * top-right, bottom-left, bottom-right. They hand these to DrawPrimitiveUP, which accepts only
 * such an axis-aligned pair of triangles. Texture coordinates are texel edges divided by the
 * texture size, so with the device's pixel-centre sampling each pixel lands on one texel. The
 * state setters only write device states, so they must run before the draw they apply to.
 */
#include "graphics/device/d3dQuad.h"

#include <algorithm>

namespace vosk {

d3dResult DrawTileQuad(d3dDevice& device, i32 x, i32 y, i32 tileWidth, i32 tileHeight,
                       i32 textureSize, u32 diffuse) {
    const float left = static_cast<float>(x), top = static_cast<float>(y);
    const float right = static_cast<float>(x + tileWidth);
    const float bottom = static_cast<float>(y + tileHeight);
    // A 64-texel tile in a 256-texel texture gives u = 0.25, so the quad spans texels 0 to 63
    // only.
    const float u = static_cast<float>(tileWidth) / static_cast<float>(textureSize);
    const float v = static_cast<float>(tileHeight) / static_cast<float>(textureSize);
    // Vertices 0 and 1 share a y and vertices 0 and 2 share an x. This is the layout the device's
    // rectangle check demands.
    const d3dVertexTL quad[4] = {
        {left, top, 0.0f, 1.0f, diffuse, 0.0f, 0.0f},
        {right, top, 0.0f, 1.0f, diffuse, u, 0.0f},
        {left, bottom, 0.0f, 1.0f, diffuse, 0.0f, v},
        {right, bottom, 0.0f, 1.0f, diffuse, u, v},
    };
    // Two triangles in a strip make the one rectangle.
    return device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, quad, sizeof(d3dVertexTL));
}

d3dResult DrawTexelQuad(d3dDevice& device, i32 x, i32 y, const Rect& source, i32 textureWidth,
                        i32 textureHeight, u32 diffuse) {
    const float left = static_cast<float>(x), top = static_cast<float>(y);
    const float right = static_cast<float>(x + source.Width());
    const float bottom = static_cast<float>(y + source.Height());
    // Each edge is divided separately; source.left 32 in a 128-wide texture gives u0 = 0.25.
    const float u0 = static_cast<float>(source.left) / static_cast<float>(textureWidth);
    const float u1 = static_cast<float>(source.right) / static_cast<float>(textureWidth);
    const float v0 = static_cast<float>(source.top) / static_cast<float>(textureHeight);
    const float v1 = static_cast<float>(source.bottom) / static_cast<float>(textureHeight);
    const d3dVertexTL quad[4] = {
        {left, top, 0.0f, 1.0f, diffuse, u0, v0},
        {right, top, 0.0f, 1.0f, diffuse, u1, v0},
        {left, bottom, 0.0f, 1.0f, diffuse, u0, v1},
        {right, bottom, 0.0f, 1.0f, diffuse, u1, v1},
    };
    return device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, quad, sizeof(d3dVertexTL));
}

void SetStage(d3dDevice& device, u32 stage, const d3dStageSetup& s) {
    // Writes colour and alpha op and arguments for one stage; other stage states keep their
    // values.
    device.SetTextureStageState(stage, d3dStageState::ColorOp, static_cast<u32>(s.colorOp));
    device.SetTextureStageState(stage, d3dStageState::ColorArg1, static_cast<u32>(s.colorArg1));
    device.SetTextureStageState(stage, d3dStageState::ColorArg2, static_cast<u32>(s.colorArg2));
    device.SetTextureStageState(stage, d3dStageState::AlphaOp, static_cast<u32>(s.alphaOp));
    device.SetTextureStageState(stage, d3dStageState::AlphaArg1, static_cast<u32>(s.alphaArg1));
    device.SetTextureStageState(stage, d3dStageState::AlphaArg2, static_cast<u32>(s.alphaArg2));
}

void DisableStage(d3dDevice& device, u32 stage) {
    // The general pipeline stops at the first stage whose colour op is Disable, so this also ends
    // every later stage.
    device.SetTextureStageState(stage, d3dStageState::ColorOp,
                                static_cast<u32>(d3dTextureOp::Disable));
    device.SetTextureStageState(stage, d3dStageState::AlphaOp,
                                static_cast<u32>(d3dTextureOp::Disable));
}

void SetBlend(d3dDevice& device, bool enable, d3dBlend source, d3dBlend destination) {
    // Only the enable flag and the two factors are set; the blend op and separate alpha factors
    // keep their values.
    device.SetRenderState(d3dRenderState::AlphaBlendEnable, enable ? 1u : 0u);
    device.SetRenderState(d3dRenderState::SrcBlend, static_cast<u32>(source));
    device.SetRenderState(d3dRenderState::DestBlend, static_cast<u32>(destination));
}

u32 WhiteWithAlpha(i32 alpha) {
    // Clamping keeps the alpha in one byte: 300 gives 0xFFFFFFFF, and -5 gives 0x00FFFFFF.
    return (static_cast<u32>(std::clamp(alpha, 0, 255)) << 24) | 0x00FFFFFFu;
}

}  // namespace vosk
