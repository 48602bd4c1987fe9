#pragma once
// What one quad draw does, decoded once per draw from the device's texture-stage and render
// states: the stages that run, the blend, the quad's diffuse colour, and the specialised loop
// (d3dQuadPaths.h) that gives the same pixels as the general pipeline, when there is one.
#include <array>

#include "core/Types.h"
#include "graphics/device/d3dDevice.h"

namespace vosk {

struct d3dBlendState {
    bool enabled = false;
    d3dBlend source = d3dBlend::One, destination = d3dBlend::Zero;
    d3dBlendOp op = d3dBlendOp::Add;
    // The alpha byte's own blend: the colour's unless separate alpha blending is on.
    d3dBlend sourceAlpha = d3dBlend::One, destinationAlpha = d3dBlend::Zero;
    d3dBlendOp opAlpha = d3dBlendOp::Add;
    // The blend factor's alpha (the overlay blend's weight).
    u32 weight = 255;
};

// The draws with a loop of their own; every other draw takes the general pipeline. Each name
// says what becomes of a pixel, the texel t taken one per pixel or stretched, a the diffuse
// alpha:
//   Copy: t (the texture modulated by opaque white, no blending);
//   Over: t over the pixel with its alpha scaled by a (deviceOver_8888_8888);
//   AddScaled: t with its alpha scaled by a, added to the pixel in proportion to that alpha;
//   OverlayTexel: t overlaid on the pixel, weighed by the blend factor's alpha;
//   CopyDiffuseAlpha: t's colour with alpha a (the cross-fade's first pass);
//   MixByDestAlpha: t's colour weighed against the pixel's by the pixel's alpha, the alphas
//     added up to 255 (the cross-fade's second pass).
enum class d3dQuadPath : u8 {
    General,
    Copy,
    Over,
    AddScaled,
    OverlayTexel,
    CopyDiffuseAlpha,
    MixByDestAlpha
};
inline constexpr int kD3dQuadPathCount = 7;

struct d3dDrawState {
    std::array<d3dStageSetup, d3dDevice::kStages> stages{};
    bool textured = false;
    u32 diffuse = 0;
    u32 factor = 0;
    d3dBlendState blend;
    d3dQuadPath path = d3dQuadPath::General;
};

// The device's current states for a quad of the diffuse colour; `fastPaths` off leaves every
// draw to the general pipeline.
d3dDrawState DecodeDrawState(const d3dDevice& device, bool textured, u32 diffuse, bool fastPaths);

}  // namespace vosk
