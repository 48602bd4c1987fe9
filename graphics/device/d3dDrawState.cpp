#include "graphics/device/d3dDrawState.h"

namespace vosk {

namespace {

d3dStageSetup ReadStage(const d3dDevice& device, u32 stage) {
    auto op = [&](d3dStageState s) {
        return static_cast<d3dTextureOp>(device.GetTextureStageState(stage, s));
    };
    auto arg = [&](d3dStageState s) {
        return static_cast<d3dTextureArg>(device.GetTextureStageState(stage, s));
    };
    return {op(d3dStageState::ColorOp),    arg(d3dStageState::ColorArg1),
            arg(d3dStageState::ColorArg2), op(d3dStageState::AlphaOp),
            arg(d3dStageState::AlphaArg1), arg(d3dStageState::AlphaArg2)};
}

d3dBlendState ReadBlend(const d3dDevice& device) {
    auto state = [&](d3dRenderState s) { return device.GetRenderState(s); };
    d3dBlendState b;
    b.enabled = state(d3dRenderState::AlphaBlendEnable) != 0;
    b.source = static_cast<d3dBlend>(state(d3dRenderState::SrcBlend));
    b.destination = static_cast<d3dBlend>(state(d3dRenderState::DestBlend));
    b.op = static_cast<d3dBlendOp>(state(d3dRenderState::BlendOp));
    const bool separate = state(d3dRenderState::SeparateAlphaBlendEnable) != 0;
    b.sourceAlpha =
        separate ? static_cast<d3dBlend>(state(d3dRenderState::SrcBlendAlpha)) : b.source;
    b.destinationAlpha =
        separate ? static_cast<d3dBlend>(state(d3dRenderState::DestBlendAlpha)) : b.destination;
    b.opAlpha = separate ? static_cast<d3dBlendOp>(state(d3dRenderState::BlendOpAlpha)) : b.op;
    b.weight = state(d3dRenderState::BlendFactor) >> 24;
    return b;
}

bool IsBlend(const d3dBlendState& b, d3dBlend source, d3dBlend destination, d3dBlend sourceAlpha,
             d3dBlend destinationAlpha) {
    return b.enabled && b.op == d3dBlendOp::Add && b.opAlpha == d3dBlendOp::Add &&
           b.source == source && b.destination == destination && b.sourceAlpha == sourceAlpha &&
           b.destinationAlpha == destinationAlpha;
}

// The source replaces the pixel: no blending, or the blend One, Zero (which gives the source
// exactly).
bool Replaces(const d3dBlendState& b) {
    return !b.enabled || IsBlend(b, d3dBlend::One, d3dBlend::Zero, d3dBlend::One, d3dBlend::Zero);
}

// One argument is the texture, the other the diffuse colour (which the first stage's current
// colour is).
bool TextureAndDiffuse(d3dTextureArg a, d3dTextureArg b) {
    const bool aTex = a == d3dTextureArg::Texture, bTex = b == d3dTextureArg::Texture;
    const bool aDif = a == d3dTextureArg::Diffuse || a == d3dTextureArg::Current;
    const bool bDif = b == d3dTextureArg::Diffuse || b == d3dTextureArg::Current;
    return (aTex && bDif) || (bTex && aDif);
}

// The stage's colour is the texel's: the texture modulated by white (a product that rounds back
// to the texel) or selected.
bool ColourIsTexel(const d3dStageSetup& s, u32 diffuse) {
    const bool white = (diffuse & 0x00FFFFFFu) == 0x00FFFFFFu;
    switch (s.colorOp) {
        case d3dTextureOp::Modulate:
            return white && TextureAndDiffuse(s.colorArg1, s.colorArg2);
        case d3dTextureOp::SelectArg1:
            return s.colorArg1 == d3dTextureArg::Texture;
        case d3dTextureOp::SelectArg2:
            return s.colorArg2 == d3dTextureArg::Texture;
        default:
            return false;
    }
}

bool AlphaIsDiffuse(const d3dStageSetup& s) {
    auto diffuse = [](d3dTextureArg a) {
        return a == d3dTextureArg::Diffuse || a == d3dTextureArg::Current;
    };
    return (s.alphaOp == d3dTextureOp::SelectArg1 && diffuse(s.alphaArg1)) ||
           (s.alphaOp == d3dTextureOp::SelectArg2 && diffuse(s.alphaArg2));
}

// The stage's alpha is the texel's: selected, or modulated by an opaque diffuse colour.
bool AlphaIsTexel(const d3dStageSetup& s, u32 diffuse) {
    switch (s.alphaOp) {
        case d3dTextureOp::Modulate:
            return diffuse >> 24 == 255 && TextureAndDiffuse(s.alphaArg1, s.alphaArg2);
        case d3dTextureOp::SelectArg1:
            return s.alphaArg1 == d3dTextureArg::Texture;
        case d3dTextureOp::SelectArg2:
            return s.alphaArg2 == d3dTextureArg::Texture;
        default:
            return false;
    }
}

d3dQuadPath ChoosePath(const d3dDrawState& d) {
    const d3dStageSetup& s0 = d.stages[0];
    if (!d.textured || d.stages[1].colorOp != d3dTextureOp::Disable) return d3dQuadPath::General;
    const u32 opacity = d.diffuse >> 24;
    // The overlay blend takes its weight from the blend factor, the texel as it is.
    if (d.blend.enabled && d.blend.op == d3dBlendOp::Overlay) {
        return ColourIsTexel(s0, d.diffuse) && AlphaIsTexel(s0, d.diffuse)
                   ? d3dQuadPath::OverlayTexel
                   : d3dQuadPath::General;
    }
    // The texture times a white diffuse colour whose alpha is the opacity: how the compositor
    // draws its layers.
    const bool modulated = ColourIsTexel(s0, d.diffuse) && s0.colorOp == d3dTextureOp::Modulate &&
                           s0.alphaOp == d3dTextureOp::Modulate &&
                           TextureAndDiffuse(s0.alphaArg1, s0.alphaArg2);
    if (modulated) {
        if (Replaces(d.blend) && opacity == 255) return d3dQuadPath::Copy;
        if (IsBlend(d.blend, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha, d3dBlend::SrcAlpha,
                    d3dBlend::InvSrcAlpha))
            return d3dQuadPath::Over;
        if (IsBlend(d.blend, d3dBlend::SrcAlpha, d3dBlend::One, d3dBlend::SrcAlpha, d3dBlend::One))
            return d3dQuadPath::AddScaled;
        return d3dQuadPath::General;
    }
    // The texel's colour with the diffuse alpha: the two passes of the texture mixing.
    if (ColourIsTexel(s0, d.diffuse) && AlphaIsDiffuse(s0)) {
        if (Replaces(d.blend)) return d3dQuadPath::CopyDiffuseAlpha;
        if (IsBlend(d.blend, d3dBlend::DestAlpha, d3dBlend::InvDestAlpha, d3dBlend::One,
                    d3dBlend::One))
            return d3dQuadPath::MixByDestAlpha;
    }
    return d3dQuadPath::General;
}

}  // namespace

d3dDrawState DecodeDrawState(const d3dDevice& device, bool textured, u32 diffuse, bool fastPaths) {
    d3dDrawState d;
    for (u32 i = 0; i < d3dDevice::kStages; ++i) d.stages[i] = ReadStage(device, i);
    d.textured = textured;
    d.diffuse = diffuse;
    d.factor = device.GetRenderState(d3dRenderState::TextureFactor);
    d.blend = ReadBlend(device);
    if (fastPaths) d.path = ChoosePath(d);
    return d;
}

}  // namespace vosk
