// Blending and cross-fading d3dSurface pairs on the device, through the temporary tile target.
#include <algorithm>

#include "core/DebugLog.h"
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

// Copies one tile of `source` into the temporary target; a partial tile clears it first so
// the rest of the square is transparent black.
bool CopyTile(d3dDevice& device, d3dTexture& temp, d3dTexture* source, const Rect& tile,
              const char* clearFailure, const char* copyFailure) {
    if (tile.Width() < temp.Width() || tile.Height() < temp.Height()) {
        if (device.ColorFill(&temp, nullptr, 0) != kD3dOk) WriteDebugLog("%s", clearFailure);
    }
    const Rect at{0, 0, tile.Width(), tile.Height()};
    if (!source || device.StretchRect(source, &tile, &temp, &at, d3dFilter::Point) != kD3dOk) {
        WriteDebugLog("%s", copyFailure);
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
    d3d_TempSurface temp(device, Manager());
    d3dTexture* tempTexture = temp.Texture();
    if (!tempTexture) {
        WriteDebugLog("blend err(1)\n");
        return;
    }
    PrepareSource(source);
    (void)EnsureRenderTarget();
    if (syncState_ == kSystemNewer) Sync();
    if (!renderTarget_ || device->SetRenderTarget(0, renderTarget_.get()) != kD3dOk) return;

    const Rect area{std::max(sourceRect.left, 0), std::max(sourceRect.top, 0),
                    std::min(sourceRect.right, source.AskedWidth()),
                    std::min(sourceRect.bottom, source.AskedHeight())};
    BeginSceneOrRetry(*device, "blend err(2)\n");
    device->SetTexture(0, tempTexture);
    SetStage(*device, 0, kTextureTimesDiffuse);
    DisableStage(*device, 1);
    SetBlend(*device, true, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
    device->SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(d3dBlendOp::Add));
    device->SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 0);
    device->SetFVF(kD3dFvfXyzrhwDiffuseTex1);
    const i32 n = temp.Size();
    const u32 diffuse = WhiteWithAlpha(opacity);
    for (i32 x = area.left; x < area.right; x += n) {
        for (i32 y = area.top; y < area.bottom; y += n) {
            const Rect tile{x, y, std::min(x + n, area.right), std::min(y + n, area.bottom)};
            if (!CopyTile(*device, *tempTexture, source.RenderTarget(), tile, "blend err(3)\n",
                          "blend err(4)\n"))
                break;
            DrawTileQuad(*device, atX + x - sourceRect.left, atY + y - sourceRect.top, tile.Width(),
                         tile.Height(), n, diffuse);
        }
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

namespace {

// One pass of the mix over one band: the band of `source` drawn at its own place, texel for
// pixel, with the diffuse alpha and the blend set by the caller. False (logged) when the source
// has no render target or the draw fails.
bool DrawMixBand(d3dDevice& device, const d3dSurface& source, const Rect& band, u32 diffuse,
                 const char* sourceFailure, const char* drawFailure) {
    d3dTexture* texture = source.RenderTarget();
    if (!texture) {
        WriteDebugLog("%s", sourceFailure);
        return false;
    }
    device.SetTexture(0, texture);
    if (DrawTexelQuad(device, band.left, band.top, band, texture->Width(), texture->Height(),
                      diffuse) != kD3dOk) {
        WriteDebugLog("%s", drawFailure);
        return false;
    }
    return true;
}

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
        if (!DrawMixBand(device, a, band, WhiteWithAlpha(ratio), "mix err(3)\n", "mix err(4)\n"))
            return y;
        SetBlend(device, true, d3dBlend::DestAlpha, d3dBlend::InvDestAlpha);
        device.SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 1);
        device.SetRenderState(d3dRenderState::SrcBlendAlpha, static_cast<u32>(d3dBlend::One));
        device.SetRenderState(d3dRenderState::DestBlendAlpha, static_cast<u32>(d3dBlend::One));
        device.SetRenderState(d3dRenderState::BlendOpAlpha, static_cast<u32>(d3dBlendOp::Add));
        if (!DrawMixBand(device, b, band, WhiteWithAlpha(255 - ratio), "mix err(6)\n",
                         "mix err(7)\n"))
            return band.bottom;
    }
    return height;
}

}  // namespace

// The bands are drawn straight from the sources' render targets, which the device samples one
// texel per pixel: copying each piece into the temporary target first would give the same
// texels at the cost of two more passes over both pictures. Likewise the first pass replaces
// every pixel of its band whatever was there, so the target is filled white only where no first
// pass lands (beyond the asked size, and below a failed draw) rather than cleared whole before
// the bands cover it again: the pixels are those of a whole clear.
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
