// The device's quad pipeline: coverage, point sampling, the two texture stages and blending.
// Every quad can run through the general per-pixel path; the state combinations the compositor
// uses most have loops of their own that give the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/device/d3dDevice.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {
namespace {

constexpr u32 kNoTexel = 0xFF000000u;  // what a stage without texture samples

inline u32 Ch(u32 pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}
inline u32 AlphaOf(u32 pixel) {
    return pixel >> 24;
}

// round(a * b / 255) for bytes.
inline u32 Mul(u32 a, u32 b) {
    const u32 x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}
// round(x / 255) for 0 <= x <= 2 * 255 * 255.
inline u32 Div255Round(u32 x) {
    return (x + 127) / 255;
}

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

// floor(x / 255) for 0 <= x <= 65535.
inline u32 Div255Floor(u32 x) {
    return (x * 0x8081u) >> 23;
}

u32 OverlayPixel(u32 s, u32 d, u32 weight) {
    const u32 a = Div255Floor(AlphaOf(s) * weight);
    if (a == 0) return d;
    u32 out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const u32 m = Div255Floor(Ch(s, shift) * a), dc = Ch(d, shift);
        const u32 v = m < 128 ? (dc * m) >> 7 : 255 - (((255 - dc) * (511 - 2 * m)) >> 8);
        out |= v << shift;
    }
    return out;
}

// Texel index for each pixel of a span: the texel under the pixel's centre, clamped.
void MapSpan(std::vector<i32>& out, i32 first, i32 count, double p0, double p1, double t0,
             double t1, i32 texels) {
    out.resize(static_cast<size_t>(count));
    const double scale = (t1 - t0) / (p1 - p0) * texels;
    const double base = t0 * texels;
    for (i32 i = 0; i < count; ++i) {
        const double centre = first + i + 0.5;
        const double t = base + (centre - p0) * scale;
        const i32 index = static_cast<i32>(std::floor(t));
        out[static_cast<size_t>(i)] = std::clamp(index, 0, texels - 1);
    }
}

// Pixels whose centres lie in [min, max) of the edges, cut to the target: [first, end).
void Coverage(double a, double b, i32 limit, i32* first, i32* end) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    *first = std::max(static_cast<i32>(std::ceil(lo - 0.5)), 0);
    *end = std::min(static_cast<i32>(std::ceil(hi - 0.5)), limit);
}

}  // namespace

struct d3dDevice::Quad {
    double x0, y0, x1, y1;
    double u0, v0, u1, v1;
    u32 diffuse;
};

d3dResult d3dDevice::DrawPrimitiveUP(d3dPrimitive type, u32 primitiveCount, const void* vertices,
                                     u32 stride) {
    if (type != d3dPrimitive::TriangleStrip || primitiveCount != 2 || !vertices ||
        stride != sizeof(d3dVertexTL) || !inScene_)
        return kD3dErrInvalidCall;
    d3dVertexTL v[4];
    std::memcpy(v, vertices, sizeof(v));
    const bool rectangle = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x &&
                           v[1].x == v[3].x && v[0].v == v[1].v && v[2].v == v[3].v &&
                           v[0].u == v[2].u && v[1].u == v[3].u;
    if (!rectangle) return kD3dErrInvalidCall;
    if (lost_) return kD3dOk;
    DrawQuad({v[0].x, v[0].y, v[3].x, v[3].y, v[0].u, v[0].v, v[3].u, v[3].v, v[0].diffuse});
    return kD3dOk;
}

void d3dDevice::DrawQuad(const Quad& q) {
    d3dTexture* target = renderTarget_;
    if (!target || q.x0 == q.x1 || q.y0 == q.y1) return;
    i32 left, right, top, bottom;
    Coverage(q.x0, q.x1, target->Width(), &left, &right);
    Coverage(q.y0, q.y1, target->Height(), &top, &bottom);
    if (left >= right || top >= bottom) return;
    ++stats_.draws;
    stats_.pixelsDrawn += static_cast<u64>(right - left) * static_cast<u64>(bottom - top);

    const d3dTexture* texture = textures_[0];
    std::vector<i32> columns, rows;
    if (texture) {
        MapSpan(columns, left, right - left, q.x0, q.x1, q.u0, q.u1, texture->Width());
        MapSpan(rows, top, bottom - top, q.y0, q.y1, q.v0, q.v1, texture->Height());
    }
    auto state = [this](d3dRenderState s) { return renderStates_[static_cast<size_t>(s)]; };
    const bool blending = state(d3dRenderState::AlphaBlendEnable) != 0;
    const auto srcBlend = static_cast<d3dBlend>(state(d3dRenderState::SrcBlend));
    const auto destBlend = static_cast<d3dBlend>(state(d3dRenderState::DestBlend));
    const auto blendOp = static_cast<d3dBlendOp>(state(d3dRenderState::BlendOp));
    const bool separate = state(d3dRenderState::SeparateAlphaBlendEnable) != 0;
    const auto srcBlendA =
        separate ? static_cast<d3dBlend>(state(d3dRenderState::SrcBlendAlpha)) : srcBlend;
    const auto destBlendA =
        separate ? static_cast<d3dBlend>(state(d3dRenderState::DestBlendAlpha)) : destBlend;
    const auto blendOpA =
        separate ? static_cast<d3dBlendOp>(state(d3dRenderState::BlendOpAlpha)) : blendOp;
    const u32 factor = state(d3dRenderState::TextureFactor);
    const u32 blendWeight = AlphaOf(state(d3dRenderState::BlendFactor));
    const u32 diffuse = q.diffuse;
    const i32 width = right - left;

    // The combination the compositor draws layers with: texture times a white diffuse colour
    // whose alpha is the opacity, one stage.
    const Stage& s0 = stages_[0];
    auto isTexDiffuse = [](d3dTextureArg a, d3dTextureArg b) {
        const bool aTex = a == d3dTextureArg::Texture, bTex = b == d3dTextureArg::Texture;
        const bool aDif = a == d3dTextureArg::Diffuse || a == d3dTextureArg::Current;
        const bool bDif = b == d3dTextureArg::Diffuse || b == d3dTextureArg::Current;
        return (aTex && bDif) || (bTex && aDif);
    };
    const bool modulated =
        texture && stages_[1].colorOp == d3dTextureOp::Disable &&
        s0.colorOp == d3dTextureOp::Modulate && s0.alphaOp == d3dTextureOp::Modulate &&
        isTexDiffuse(s0.colorArg1, s0.colorArg2) && isTexDiffuse(s0.alphaArg1, s0.alphaArg2) &&
        (diffuse & 0x00FFFFFFu) == 0x00FFFFFFu;
    if (fastPaths_ && modulated) {
        const u32 opacity = AlphaOf(diffuse);
        // One texel per pixel in both directions: whole rows at a time.
        const bool columnsInOrder = columns.back() - columns.front() == width - 1;
        const bool rowsInOrder = rows.back() - rows.front() == (bottom - top) - 1;
        if (!blending && opacity == 255) {
            for (i32 y = top; y < bottom; ++y) {
                const u32* from = texture->Row(rows[static_cast<size_t>(y - top)]);
                u32* to = target->Row(y) + left;
                if (columnsInOrder) {
                    std::memcpy(to, from + columns.front(), static_cast<size_t>(width) * 4);
                    continue;
                }
                for (i32 i = 0; i < width; ++i) to[i] = from[columns[static_cast<size_t>(i)]];
            }
            return;
        }
        const bool over = blending && srcBlend == d3dBlend::SrcAlpha &&
                          destBlend == d3dBlend::InvSrcAlpha && blendOp == d3dBlendOp::Add &&
                          srcBlendA == d3dBlend::SrcAlpha && destBlendA == d3dBlend::InvSrcAlpha &&
                          blendOpA == d3dBlendOp::Add;
        if (over) {
            const BinaryPixelRoutine rowsOver = ActivePixelRoutines().deviceOver_8888_8888;
            if (columnsInOrder && rowsInOrder) {
                rowsOver(reinterpret_cast<u8*>(target->Row(top) + left), target->Pitch(),
                         reinterpret_cast<const u8*>(texture->Row(rows.front()) + columns.front()),
                         texture->Pitch(), width, bottom - top, static_cast<int>(opacity));
                return;
            }
            std::vector<u32> gathered(static_cast<size_t>(width));
            for (i32 y = top; y < bottom; ++y) {
                const u32* from = texture->Row(rows[static_cast<size_t>(y - top)]);
                for (i32 i = 0; i < width; ++i)
                    gathered[static_cast<size_t>(i)] = from[columns[static_cast<size_t>(i)]];
                rowsOver(reinterpret_cast<u8*>(target->Row(y) + left), 0,
                         reinterpret_cast<const u8*>(gathered.data()), 0, width, 1,
                         static_cast<int>(opacity));
            }
            return;
        }
    }

    // The general pipeline, one pixel at a time.
    for (i32 y = top; y < bottom; ++y) {
        const u32* from = texture ? texture->Row(rows[static_cast<size_t>(y - top)]) : nullptr;
        u32* to = target->Row(y) + left;
        for (i32 i = 0; i < width; ++i) {
            const u32 texel = from ? from[columns[static_cast<size_t>(i)]] : kNoTexel;
            u32 current = diffuse;
            for (int stage = 0; stage < kStages; ++stage) {
                const Stage& st = stages_[static_cast<size_t>(stage)];
                if (st.colorOp == d3dTextureOp::Disable) break;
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
                        default:
                            return 0;
                    }
                };
                const u32 c1 = arg(st.colorArg1), c2 = arg(st.colorArg2);
                const u32 cw = weight(st.colorOp);
                u32 out = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    out |= Combine(st.colorOp, Ch(c1, shift), Ch(c2, shift), cw) << shift;
                const u32 alpha = st.alphaOp == d3dTextureOp::Disable
                                      ? AlphaOf(current)
                                      : Combine(st.alphaOp, AlphaOf(arg(st.alphaArg1)),
                                                AlphaOf(arg(st.alphaArg2)), weight(st.alphaOp));
                current = out | (alpha << 24);
            }
            if (!blending) {
                to[i] = current;
                continue;
            }
            const u32 s = current, d = to[i];
            if (blendOp == d3dBlendOp::Overlay) {
                to[i] = OverlayPixel(s, d, blendWeight);
                continue;
            }
            u32 out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                out |= ApplyBlend(blendOp, Ch(s, shift), Factor(srcBlend, s, d, shift),
                                  Ch(d, shift), Factor(destBlend, s, d, shift))
                       << shift;
            }
            out |= ApplyBlend(blendOpA, AlphaOf(s), Factor(srcBlendA, s, d, 24), AlphaOf(d),
                              Factor(destBlendA, s, d, 24))
                   << 24;
            to[i] = out;
        }
    }
}

}  // namespace vosk
