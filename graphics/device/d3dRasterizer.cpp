// The device's quad drawing: coverage and point sampling, then the loop the decoded state picks
// (d3dQuadPaths.h). Every quad can run through the general per-pixel pipeline; the state
// combinations the compositor and the texture mixing use most have loops of their own that give
// the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dDrawState.h"
#include "graphics/device/d3dQuadPaths.h"

namespace vosk {
namespace {

// The texel position under the centre of pixel `first + i`, held to [-1, texels]: a bound that
// changes no clamped index.
struct SpanMapping {
    double base, scale, p0;
    i32 first, texels;

    double At(i32 i) const {
        const double centre = first + i + 0.5;
        return std::clamp(base + (centre - p0) * scale, -1.0, static_cast<double>(texels));
    }
};

// floor(t) for -1 <= t <= 2^31 - 1: a truncation corrected below zero (std::floor is a library
// call here).
i32 Floor(double t) {
    const i32 truncated = static_cast<i32>(t);
    return truncated - (static_cast<double>(truncated) > t ? 1 : 0);
}

// The positions of both end pixels lie within a quarter texel of the centres of texels k and
// k + count - 1, inside the texture: the position grows evenly, so every pixel in between lies
// as close to the centre of its own texel k + i, far beyond the rounding of its computation.
bool OneToOne(const SpanMapping& m, i32 count, i32* firstTexel) {
    const double t0 = m.At(0), t1 = m.At(count - 1);
    const i32 k = Floor(t0);
    const auto nearCentre = [](double t, i32 texel) {
        const double offset = t - texel;
        return offset >= 0.25 && offset <= 0.75;
    };
    *firstTexel = k;
    return k >= 0 && k + count <= m.texels && nearCentre(t0, k) && nearCentre(t1, k + count - 1);
}

// Texel index for each pixel of a span: the texel under the pixel's centre, clamped. A span
// mapped one texel per pixel (every tile and layer drawn unscaled) is counted out directly.
void MapSpan(std::vector<i32>& out, i32 first, i32 count, double p0, double p1, double t0,
             double t1, i32 texels) {
    out.resize(static_cast<size_t>(count));
    const SpanMapping m{t0 * texels, (t1 - t0) / (p1 - p0) * texels, p0, first, texels};
    i32 k = 0;
    if (OneToOne(m, count, &k)) {
        for (i32 i = 0; i < count; ++i) out[static_cast<size_t>(i)] = k + i;
        return;
    }
    for (i32 i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = std::clamp(Floor(m.At(i)), 0, texels - 1);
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
    if (scissorOn_) {
        left = std::max(left, scissor_.left);
        right = std::min(right, scissor_.right);
        top = std::max(top, scissor_.top);
        bottom = std::min(bottom, scissor_.bottom);
    }
    if (left >= right || top >= bottom) return;
    ++stats_.draws;
    stats_.pixelsDrawn += static_cast<u64>(right - left) * static_cast<u64>(bottom - top);

    const d3dTexture* texture = textures_[0];
    if (texture) {
        MapSpan(columns_, left, right - left, q.x0, q.x1, q.u0, q.u1, texture->Width());
        MapSpan(rows_, top, bottom - top, q.y0, q.y1, q.v0, q.v1, texture->Height());
    }
    scratchRow_.resize(static_cast<size_t>(right - left));
    const d3dDrawState state = DecodeDrawState(*this, texture != nullptr, q.diffuse, fastPaths_);
    const d3dQuadSpan span{target,
                           texture,
                           left,
                           top,
                           right - left,
                           bottom - top,
                           texture ? columns_.data() : nullptr,
                           texture ? rows_.data() : nullptr,
                           scratchRow_.data()};
    QuadRoutines()[static_cast<size_t>(state.path)](span, state);
}

}  // namespace vosk
