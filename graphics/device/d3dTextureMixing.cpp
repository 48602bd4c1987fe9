// Blending, copying and cross-fading d3dSurfaces on the device, from the sources' render targets.
#include <algorithm>

#include "core/DebugLog.h"
#include "graphics/Point.h"
#include "graphics/device/d3dQuad.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/device/d3d_TempSurface.h"

namespace vosk {
namespace {

constexpr d3dStageSetup kTextureTimesDiffuse = {d3dTextureOp::Modulate, d3dTextureArg::Texture,
                                                d3dTextureArg::Diffuse, d3dTextureOp::Modulate,
                                                d3dTextureArg::Texture, d3dTextureArg::Diffuse};
constexpr d3dStageSetup kMixStage = {d3dTextureOp::Modulate, d3dTextureArg::Diffuse,
                                     d3dTextureArg::Texture, d3dTextureOp::SelectArg1,
                                     d3dTextureArg::Diffuse, d3dTextureArg::Texture};

// A source is read from its render target: make sure it holds the newest pixels.
void PrepareSource(d3dSurface& s) {
    (void)s.EnsureRenderTarget();
    if (s.GetSyncState() == d3dSurface::kSystemNewer) s.Sync();
}

void BeginSceneOrRetry(d3dDevice& device, const char* failure) {
    if (device.BeginScene() != kD3dOk) {
        WriteDebugLog("%s", failure);
        device.EndScene();
        device.BeginScene();
    }
}

// Draws `part` of the source texel for pixel at `at`, straight from its render target, with the
// diffuse colour and the blend set by the caller: every texture the device makes fits its caps,
// so the render target is sampled whole rather than copied tile by tile into the temporary
// target, which would give the same texels at the cost of a copy of each. False (logged) when
// the source has no render target or the draw fails.
bool DrawFromTarget(d3dDevice& device, const d3dSurface& source, const Rect& part, Point at,
                    u32 diffuse, const char* sourceFailure, const char* drawFailure) {
    d3dTexture* texture = source.RenderTarget();
    if (!texture) {
        WriteDebugLog("%s", sourceFailure);
        return false;
    }
    device.SetTexture(0, texture);
    if (DrawTexelQuad(device, at.x, at.y, part, texture->Width(), texture->Height(), diffuse) !=
        kD3dOk) {
        WriteDebugLog("%s", drawFailure);
        return false;
    }
    return true;
}

}  // namespace

void d3dSurface::BlendTexture(d3dSurface& source, const Rect& sourceRect, i32 atX, i32 atY,
                              i32 opacity) {
    d3dDevice* device = Device();
    if (!device) return;
    d3dTexture* saved = device->GetRenderTarget(0);
    PrepareSource(source);
    (void)EnsureRenderTarget();
    if (syncState_ == kSystemNewer) Sync();
    if (!renderTarget_ || device->SetRenderTarget(0, renderTarget_.get()) != kD3dOk) return;

    const Rect area{std::max(sourceRect.left, 0), std::max(sourceRect.top, 0),
                    std::min(sourceRect.right, source.AskedWidth()),
                    std::min(sourceRect.bottom, source.AskedHeight())};
    BeginSceneOrRetry(*device, "blend err(2)\n");
    SetStage(*device, 0, kTextureTimesDiffuse);
    DisableStage(*device, 1);
    SetBlend(*device, true, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
    device->SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(d3dBlendOp::Add));
    device->SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 0);
    device->SetFVF(kD3dFvfXyzrhwDiffuseTex1);
    if (!area.IsEmpty()) {
        (void)DrawFromTarget(*device, source, area,
                             {atX + area.left - sourceRect.left, atY + area.top - sourceRect.top},
                             WhiteWithAlpha(opacity), "blend err(1)\n", "blend err(4)\n");
    }
    device->EndScene();
    device->SetRenderTarget(0, saved);
    syncState_ = kTargetNewer;
}

bool d3dSurface::BlendFrom(SurfaceTexture& source, const Rect& part, i32 x, i32 y, i32 opacity) {
    auto* from = dynamic_cast<d3dSurface*>(&source);
    if (!from || !Device() || from->Device() != Device()) return false;
    BlendTexture(*from, part, x, y, opacity);
    return true;
}

bool d3dSurface::CopyFrom(SurfaceTexture& source, const Rect& part, i32 x, i32 y) {
    auto* from = dynamic_cast<d3dSurface*>(&source);
    d3dDevice* device = Device();
    if (!from || from == this || !device || from->Device() != device) return false;
    PrepareSource(*from);
    (void)EnsureRenderTarget();
    // The pixels around the copy stay: the render target must hold them first.
    if (syncState_ == kSystemNewer) Sync();
    const Rect at{x, y, x + part.Width(), y + part.Height()};
    if (!from->RenderTarget() || !renderTarget_ ||
        device->StretchRect(from->RenderTarget(), &part, renderTarget_.get(), &at,
                            d3dFilter::Point) != kD3dOk) {
        WriteDebugLog("copy err\n");
        return false;
    }
    syncState_ = kTargetNewer;
    return true;
}

namespace {

// Pass 1 writes A's colour with alpha = ratio; pass 2 weighs B by that alpha and A by its
// complement and sets the alpha to 255. The y of the first row neither pass has drawn (the
// height when every band is done).
i32 DrawMixBands(d3dDevice& device, d3dSurface& a, d3dSurface& b, i32 width, i32 height,
                 i32 ratio) {
    // Bands as wide as the picture holding as many pixels as the temporary target: each row is
    // read and written in one run, which the processor streams far better than the short rows
    // of square tiles, and a band's pixels stay in cache from the first pass to the second.
    const i32 rows = std::max(1, d3d_TempSurface::kSize * d3d_TempSurface::kSize / width);
    for (i32 y = 0; y < height; y += rows) {
        const Rect band{0, y, width, std::min(y + rows, height)};
        SetBlend(device, true, d3dBlend::One, d3dBlend::Zero);
        device.SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 0);
        if (!DrawFromTarget(device, a, band, {band.left, band.top}, WhiteWithAlpha(ratio),
                            "mix err(3)\n", "mix err(4)\n"))
            return y;
        SetBlend(device, true, d3dBlend::DestAlpha, d3dBlend::InvDestAlpha);
        device.SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 1);
        device.SetRenderState(d3dRenderState::SrcBlendAlpha, static_cast<u32>(d3dBlend::One));
        device.SetRenderState(d3dRenderState::DestBlendAlpha, static_cast<u32>(d3dBlend::One));
        device.SetRenderState(d3dRenderState::BlendOpAlpha, static_cast<u32>(d3dBlendOp::Add));
        if (!DrawFromTarget(device, b, band, {band.left, band.top}, WhiteWithAlpha(255 - ratio),
                            "mix err(6)\n", "mix err(7)\n"))
            return band.bottom;
    }
    return height;
}

}  // namespace

// The bands are drawn straight from the sources' render targets (DrawFromTarget). The first pass
// replaces every pixel of its band whatever was there, so the target is filled white only where
// no first pass lands (beyond the asked size, and below a failed draw) rather than cleared whole
// before the bands cover it again: the pixels are those of a whole clear.
void MixTextures(d3dSurface& destination, d3dSurface& a, d3dSurface& b, i32 ratio) {
    d3dDevice* device = destination.Device();
    if (!device) return;
    d3dTexture* saved = device->GetRenderTarget(0);
    PrepareSource(a);
    PrepareSource(b);
    (void)destination.EnsureRenderTarget();
    d3dTexture* target = destination.RenderTarget();
    if (!target || device->SetRenderTarget(0, target) != kD3dOk) return;
    const i32 width = destination.AskedWidth(), height = destination.AskedHeight();
    const auto fillWhite = [&](const Rect& r) { device->ColorFill(target, &r, 0xFFFFFFFFu); };
    fillWhite({width, 0, target->Width(), target->Height()});
    fillWhite({0, height, width, target->Height()});
    BeginSceneOrRetry(*device, "mix err(1)\n");
    SetStage(*device, 0, kMixStage);
    DisableStage(*device, 1);
    device->SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(d3dBlendOp::Add));
    device->SetFVF(kD3dFvfXyzrhwDiffuseTex1);
    const i32 drawn = DrawMixBands(*device, a, b, width, height, std::clamp(ratio, 0, 255));
    fillWhite({0, drawn, width, height});
    device->EndScene();
    device->SetRenderTarget(0, saved);
    // The render target alone holds the result: what draws it next samples it there, and every
    // reader of the system copy (a lock, the draw texture, a back-up before a reset) reads it
    // back first. A cross fade mixes every frame and is seldom read on the processor, so the
    // copy back is made when someone needs it, not after each mix.
    destination.SetSyncState(d3dSurface::kTargetNewer);
}

bool MixSurfaces(ImageSurface& destination, const ImageSurface& a, const ImageSurface& b,
                 i32 ratio) {
    auto* out = dynamic_cast<d3dSurface*>(destination.CurrentTexture());
    auto* from = dynamic_cast<d3dSurface*>(a.CurrentTexture());
    auto* to = dynamic_cast<d3dSurface*>(b.CurrentTexture());
    if (!out || !from || !to || !out->Device()) return false;
    for (const d3dSurface* s : {from, to}) {
        if (s->Device() != out->Device() || s->AskedWidth() != out->AskedWidth() ||
            s->AskedHeight() != out->AskedHeight())
            return false;
    }
    MixTextures(*out, *from, *to, ratio);
    return true;
}

}  // namespace vosk
