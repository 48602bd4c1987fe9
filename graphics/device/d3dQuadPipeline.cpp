// The device's general quad pipeline: every texture-stage and blend state, one pixel at a time.
// It is the reference the specialised loops (d3dQuadFastPaths.cpp) are held to.
#include <algorithm>

#include "graphics/device/d3dByteMath.h"
#include "graphics/device/d3dQuadPaths.h"

namespace vosk {
namespace {

// Stages after stage 0, and every draw without a texture, sample this opaque black.
constexpr u32 kNoTexel = 0xFF000000u;  // what a stage without texture samples

// Works on one byte. Add saturates, so 200 + 100 gives 255. The four blend ops weigh a1 by weight:
// at weight 64 with a1 = 255 and a2 = 0, the result is round(16320 / 255) = 64. Disable and
// unknown ops return a1.
u32 Combine(d3dTextureOp op, u32 a1, u32 a2, u32 weight) {
    switch (op) {
        case d3dTextureOp::SelectArg1:
            return a1;
        case d3dTextureOp::SelectArg2:
            return a2;
        case d3dTextureOp::Modulate:
            return Mul(a1, a2);
        case d3dTextureOp::Add:
            return std::min(a1 + a2, 255u);
        case d3dTextureOp::BlendDiffuseAlpha:
        case d3dTextureOp::BlendTextureAlpha:
        case d3dTextureOp::BlendFactorAlpha:
        case d3dTextureOp::BlendCurrentAlpha:
            return Div255Round(a1 * weight + a2 * (255 - weight));
        case d3dTextureOp::Disable:
            break;
    }
    return a1;
}

// The shift selects the channel. At shift 24 the colour factors read the alpha byte, so the alpha
// blend can use them too.
u32 Factor(d3dBlend blend, u32 s, u32 d, int shift) {
    switch (blend) {
        case d3dBlend::Zero:
            return 0;
        case d3dBlend::One:
            return 255;
        case d3dBlend::SrcColor:
            return Ch(s, shift);
        case d3dBlend::InvSrcColor:
            return 255 - Ch(s, shift);
        case d3dBlend::SrcAlpha:
            return AlphaOf(s);
        case d3dBlend::InvSrcAlpha:
            return 255 - AlphaOf(s);
        case d3dBlend::DestAlpha:
            return AlphaOf(d);
        case d3dBlend::InvDestAlpha:
            return 255 - AlphaOf(d);
        case d3dBlend::DestColor:
            return Ch(d, shift);
        case d3dBlend::InvDestColor:
            return 255 - Ch(d, shift);
    }
    return 0;
}

// Each product is at most 65025, so the signed sums and differences fit. Add clamps to 255: 200 x
// 255 + 100 x 255 gives 300, then 255. The subtract ops clamp at 0 before rounding. Min and Max
// ignore the factors. Overlay never reaches here, because DrawQuadGeneral handles it first.
u32 ApplyBlend(d3dBlendOp op, u32 sc, u32 fs, u32 dc, u32 fd) {
    const i32 sv = static_cast<i32>(sc * fs);
    const i32 dv = static_cast<i32>(dc * fd);
    switch (op) {
        case d3dBlendOp::Add:
            return std::min(Div255Round(static_cast<u32>(sv + dv)), 255u);
        case d3dBlendOp::Subtract:
            return Div255Round(static_cast<u32>(std::max(sv - dv, 0)));
        case d3dBlendOp::RevSubtract:
            return Div255Round(static_cast<u32>(std::max(dv - sv, 0)));
        case d3dBlendOp::Min:
            return std::min(sc, dc);
        case d3dBlendOp::Max:
            return std::max(sc, dc);
        case d3dBlendOp::Overlay:
            break;
    }
    return sc;
}

}  // namespace

void DrawQuadGeneral(const d3dQuadSpan& span, const d3dDrawState& state) {
    const i32 left = span.left, top = span.top, width = span.width;
    const i32 bottom = span.top + span.height;
    const d3dTexture* texture = span.texture;
    const u32 diffuse = state.diffuse, factor = state.factor;
    const d3dBlendState& blend = state.blend;
    for (i32 y = top; y < bottom; ++y) {
        // rows and columns map each pixel to its texel; without a texture, every pixel samples
        // kNoTexel.
        const u32* from = texture ? texture->Row(span.rows[y - top]) : nullptr;
        u32* to = span.target->Row(y) + left;
        for (i32 i = 0; i < width; ++i) {
            const u32 texel = from ? from[span.columns[i]] : kNoTexel;
            // The chain starts from the diffuse colour, so a first stage reading Current gets the
            // diffuse.
            u32 current = diffuse;
            for (size_t stage = 0; stage < state.stages.size(); ++stage) {
                const d3dStageSetup& st = state.stages[stage];
                // The first disabled colour op ends the chain; later stages are ignored whatever
                // they hold.
                if (st.colorOp == d3dTextureOp::Disable) break;
                // Only stage 0 has a texture bound here.
                const u32 stageTexel = stage == 0 ? texel : kNoTexel;
                auto arg = [&](d3dTextureArg a) {
                    switch (a) {
                        case d3dTextureArg::Diffuse:
                            return diffuse;
                        case d3dTextureArg::Current:
                            return current;
                        case d3dTextureArg::Texture:
                            return stageTexel;
                        case d3dTextureArg::TFactor:
                            return factor;
                    }
                    return current;
                };
                auto weight = [&](d3dTextureOp op) -> u32 {
                    switch (op) {
                        case d3dTextureOp::BlendDiffuseAlpha:
                            return AlphaOf(diffuse);
                        case d3dTextureOp::BlendTextureAlpha:
                            return AlphaOf(stageTexel);
                        case d3dTextureOp::BlendFactorAlpha:
                            return AlphaOf(factor);
                        case d3dTextureOp::BlendCurrentAlpha:
                            return AlphaOf(current);
                        // Ops that are not blends take no weight, so the 0 is never used.
                        default:
                            return 0;
                    }
                };
                const u32 c1 = arg(st.colorArg1), c2 = arg(st.colorArg2);
                const u32 cw = weight(st.colorOp);
                u32 out = 0;
                // Only the three colour bytes are combined here; alpha follows with its own op and
                // arguments.
                for (int shift = 0; shift < 24; shift += 8)
                    out |= Combine(st.colorOp, Ch(c1, shift), Ch(c2, shift), cw) << shift;
                // A disabled alpha op passes the incoming alpha through unchanged.
                const u32 alpha = st.alphaOp == d3dTextureOp::Disable
                                      ? AlphaOf(current)
                                      : Combine(st.alphaOp, AlphaOf(arg(st.alphaArg1)),
                                                AlphaOf(arg(st.alphaArg2)), weight(st.alphaOp));
                current = out | (alpha << 24);
            }
            // Without blending, the stage result replaces the pixel, alpha included.
            if (!blend.enabled) {
                to[i] = current;
                continue;
            }
            const u32 s = current, d = to[i];
            // Overlay blends by the blend factor's alpha through OverlayPixel, ignoring the source
            // and destination factors.
            if (blend.op == d3dBlendOp::Overlay) {
                to[i] = OverlayPixel(s, d, blend.weight);
                continue;
            }
            u32 out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                out |= ApplyBlend(blend.op, Ch(s, shift), Factor(blend.source, s, d, shift),
                                  Ch(d, shift), Factor(blend.destination, s, d, shift))
                       << shift;
            }
            // The alpha byte uses its own op and factors; shift 24 makes any colour factor read
            // alpha.
            out |= ApplyBlend(blend.opAlpha, AlphaOf(s), Factor(blend.sourceAlpha, s, d, 24),
                              AlphaOf(d), Factor(blend.destinationAlpha, s, d, 24))
                   << 24;
            to[i] = out;
        }
    }
}

}  // namespace vosk
