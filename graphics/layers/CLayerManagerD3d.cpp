// Composition of the whole picture on the device layer: every qualifying layer, bottom to top,
// drawn as textured quads with the stage and blend states of its blend mode.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/DebugLog.h"
#include "graphics/device/d3dQuad.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/device/d3d_TempSurface.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

constexpr u32 kBlack = 0xFF000000u;
constexpr u32 kWhite = 0xFFFFFFFFu;

constexpr d3dStageSetup kTextureTimesDiffuse = {d3dTextureOp::Modulate, d3dTextureArg::Texture,
                                                d3dTextureArg::Diffuse, d3dTextureOp::Modulate,
                                                d3dTextureArg::Texture, d3dTextureArg::Diffuse};
constexpr d3dStageSetup kDiffuseTimesTexture = {d3dTextureOp::Modulate, d3dTextureArg::Diffuse,
                                                d3dTextureArg::Texture, d3dTextureOp::Modulate,
                                                d3dTextureArg::Diffuse, d3dTextureArg::Texture};
// Colour weighted by the alpha against the texture factor; alpha passed on.
constexpr d3dStageSetup kWeightAgainstFactor = {
    d3dTextureOp::BlendCurrentAlpha, d3dTextureArg::Current, d3dTextureArg::TFactor,
    d3dTextureOp::SelectArg1,        d3dTextureArg::Current, d3dTextureArg::TFactor};
constexpr d3dStageSetup kTextureOnly = {d3dTextureOp::SelectArg1, d3dTextureArg::Texture,
                                        d3dTextureArg::Diffuse,   d3dTextureOp::SelectArg1,
                                        d3dTextureArg::Texture,   d3dTextureArg::Diffuse};
constexpr d3dStageSetup kRestoredStage0 = {d3dTextureOp::Modulate, d3dTextureArg::Texture,
                                           d3dTextureArg::Diffuse, d3dTextureOp::SelectArg1,
                                           d3dTextureArg::Texture, d3dTextureArg::Diffuse};

void SetBlendOps(d3dDevice& device, d3dBlendOp op) {
    device.SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(op));
    device.SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 0);
}

// The states of one blend mode; false for a mode this path does not draw.
bool SetModeStates(d3dDevice& device, const LayerEntry& layer) {
    switch (layer.blendMode) {
        case kBlendNormal:
            device.SetRenderState(d3dRenderState::TextureFactor, kWhite);
            SetStage(device, 0, kTextureTimesDiffuse);
            DisableStage(device, 1);
            SetBlend(device, layer.scaled, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
            SetBlendOps(device, d3dBlendOp::Add);
            return true;
        case kBlendScreen:
            device.SetRenderState(d3dRenderState::TextureFactor, kBlack);
            SetStage(device, 0, kDiffuseTimesTexture);
            SetStage(device, 1, kWeightAgainstFactor);
            SetBlend(device, true, d3dBlend::InvDestColor, d3dBlend::One);
            SetBlendOps(device, d3dBlendOp::Add);
            return true;
        case kBlendOverlay:
            // The device's own overlay blend takes the texel as it is and the opacity from the
            // blend factor, as the software blend does.
            SetStage(device, 0, kTextureOnly);
            DisableStage(device, 1);
            SetBlend(device, true, d3dBlend::One, d3dBlend::Zero);
            SetBlendOps(device, d3dBlendOp::Overlay);
            device.SetRenderState(d3dRenderState::BlendFactor, WhiteWithAlpha(layer.opacity));
            return true;
        case kBlendMultiply:
            device.SetRenderState(d3dRenderState::TextureFactor, kWhite);
            SetStage(device, 0, kDiffuseTimesTexture);
            SetStage(device, 1, kWeightAgainstFactor);
            SetBlend(device, true, d3dBlend::Zero, d3dBlend::SrcColor);
            SetBlendOps(device, d3dBlendOp::Add);
            return true;
        case kBlendAdd:
            SetStage(device, 0, kDiffuseTimesTexture);
            DisableStage(device, 1);
            SetBlend(device, true, d3dBlend::SrcAlpha, d3dBlend::One);
            SetBlendOps(device, d3dBlendOp::Add);
            return true;
        default:
            return false;
    }
}

// Brings pictures into the temporary target one tile at a time: from a source's render target,
// or, for a picture kept in memory (or one whose render target cannot be made), through a staging
// texture of the same size.
class TileSource {
  public:
    TileSource(d3dDevice& device, d3dTexture& temp) : device_(device), temp_(temp) {}
    d3dTexture* Target() const { return &temp_; }

    bool Copy(const ImageSurface& picture, const Rect& tile) {
        const Rect at{0, 0, tile.Width(), tile.Height()};
        auto* texture = dynamic_cast<d3dSurface*>(picture.CurrentTexture());
        if (texture && texture->RenderTarget()) {
            return device_.StretchRect(texture->RenderTarget(), &tile, &temp_, &at,
                                       d3dFilter::Point) == kD3dOk;
        }
        if (!staging_ && device_.CreateTexture(temp_.Width(), temp_.Height(), 0, d3dPool::SystemMem,
                                               &staging_) != kD3dOk)
            return false;
        for (i32 y = 0; y < tile.Height(); ++y) {
            const u8* row = picture.PixelAddress(tile.left, tile.top + y);
            if (!row) return false;
            std::memcpy(staging_->Row(y), row, static_cast<size_t>(tile.Width()) * 4);
        }
        staging_->AddDirtyRect(&at);
        return device_.UpdateTexture(staging_.get(), &temp_) == kD3dOk;
    }

  private:
    d3dDevice& device_;
    d3dTexture& temp_;
    std::unique_ptr<d3dTexture> staging_;
};

bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The source rectangle cut to the picture, the position moved along.
bool ClipToPicture(const ImageSurface& picture, Rect& source, Point& at) {
    if (source.left < 0) {
        at.x -= source.left;
        source.left = 0;
    }
    if (source.top < 0) {
        at.y -= source.top;
        source.top = 0;
    }
    source.right = std::min(source.right, picture.GetWidth());
    source.bottom = std::min(source.bottom, picture.GetHeight());
    return !source.IsEmpty();
}

// One layer's quads, those of its pictures that meet the area.
void DrawLayerQuads(d3dDevice& device, const LayerEntry& layer, ImageSurface& picture,
                    TileSource& tiles, i32 tileSize, const Rect& area) {
    if (picture.GetBitsPerPixel() != 32) return;
    Rect source = layer.sourceRect;
    Point at = layer.position;
    if (source.Width() < 1 || source.Height() < 1) return;
    if (!ClipToPicture(picture, source, at)) return;
    if (!Overlaps({at.x, at.y, at.x + source.Width(), at.y + source.Height()}, area)) return;
    auto* texture = dynamic_cast<d3dSurface*>(picture.CurrentTexture());
    if (texture) {
        (void)texture->EnsureRenderTarget();
        if (texture->GetSyncState() == d3dSurface::kSystemNewer) texture->Sync();
    }
    if (!SetModeStates(device, layer)) return;
    const u32 diffuse = WhiteWithAlpha(layer.opacity);
    // A picture whose render target the device can sample whole is drawn straight from it;
    // the tiles through the temporary target serve pictures kept in memory and pictures
    // larger than the device's textures.
    const d3dCaps& caps = device.GetDeviceCaps();
    const d3dTexture* whole = texture ? texture->RenderTarget() : nullptr;
    if (whole && whole->Width() <= caps.maxTextureWidth &&
        whole->Height() <= caps.maxTextureHeight) {
        device.SetTexture(0, texture->RenderTarget());
        DrawTexelQuad(device, at.x, at.y, source, whole->Width(), whole->Height(), diffuse);
        return;
    }
    device.SetTexture(0, tiles.Target());
    const i32 n = tileSize;
    for (i32 x = source.left; x < source.right; x += n) {
        for (i32 y = source.top; y < source.bottom; y += n) {
            const Rect tile{x, y, std::min(x + n, source.right), std::min(y + n, source.bottom)};
            const i32 tileX = at.x + x - source.left, tileY = at.y + y - source.top;
            if (!Overlaps({tileX, tileY, tileX + tile.Width(), tileY + tile.Height()}, area))
                continue;
            // The quad covers the tile only: whatever the temporary target holds beyond a
            // partial tile is never drawn, so it needs no clearing.
            if (!tiles.Copy(picture, tile)) {
                DebugPrintf("CLayerManager::d3dMix() : Copy Source to Temporary Surface failed.\n");
                break;
            }
            DrawTileQuad(device, tileX, tileY, tile.Width(), tile.Height(), n, diffuse);
        }
    }
}

}  // namespace

bool CLayerManager::d3dMix(ImageSurface* destination, bool includeOverlay, bool includeExcluded,
                           bool allowLookUp) {
    return d3dMixAreas(destination, includeOverlay, includeExcluded, allowLookUp, {});
}

bool CLayerManager::d3dMixAreas(ImageSurface* destination, bool includeOverlay,
                                bool includeExcluded, bool allowLookUp,
                                const std::vector<Rect>& areas) {
    if (!destination) {
        DebugPrintf("CLayerManager::d3dMix() : destination == NULL\n");
        return false;
    }
    auto* target = dynamic_cast<d3dSurface*>(destination->CurrentTexture());
    if (!target) {
        DebugPrintf("CLayerManager::d3dMix() : destination surface == NULL\n");
        return false;
    }
    if (presentMode_ != kPresentDevice) {
        DebugPrintf("CLayerManager::d3dMix() : presentMode != D3D\n");
        return false;
    }
    if (!device_) {
        DebugPrintf("CLayerManager::d3dMix() : CDD.lpD3DDev == NULL\n");
        return false;
    }
    d3dDevice& device = *device_;
    (void)target->EnsureRenderTarget();
    if (!target->RenderTarget()) {
        DebugPrintf("CLayerManager::d3dMix() : pRTSurface == NULL\n");
        return false;
    }
    d3dTexture* saved = device.GetRenderTarget(0);
    d3d_TempSurface temp(&device, target->Manager());
    d3dTexture* tempTexture = temp.Texture();
    if (!tempTexture) return false;
    TileSource tiles(device, *tempTexture);

    device.SetRenderTarget(0, target->RenderTarget());
    if (device.BeginScene() != kD3dOk) {
        DebugPrintf("CLayerManager::d3dMix() : BeginScene() failed.\n");
        device.EndScene();
        device.BeginScene();
    }
    device.SetFVF(kD3dFvfXyzrhwDiffuseTex1);
    const Rect whole{0, 0, target->RenderTarget()->Width(), target->RenderTarget()->Height()};
    // Each area is cleared and drawn again under the scissor: the pixels of an area come out as
    // a whole picture would have them, and the rest of the target keeps the last frame.
    for (const Rect& area : areas.empty() ? std::vector<Rect>{whole} : areas) {
        device.SetScissorRect(areas.empty() ? nullptr : &area);
        device.Clear(0);
        for (const LayerEntry* layer : layers_) {
            ImageSurface* picture =
                QualifiedSurface(*layer, includeOverlay, includeExcluded, allowLookUp);
            if (picture) DrawLayerQuads(device, *layer, *picture, tiles, temp.Size(), area);
        }
    }
    device.SetScissorRect(nullptr);
    SetStage(device, 0, kRestoredStage0);
    DisableStage(device, 1);
    SetBlend(device, true, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
    SetBlendOps(device, d3dBlendOp::Add);
    device.SetTexture(0, nullptr);
    device.EndScene();
    device.SetRenderTarget(0, saved);
    target->Unlock();
    target->SetSyncState(d3dSurface::kTargetNewer);
    return true;
}

}  // namespace vosk
