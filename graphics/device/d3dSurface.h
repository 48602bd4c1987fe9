#pragma once
// A picture held by the device as a pair: a system-memory texture the CPU locks and a render
// target the device draws with, kept in step by a sync state. CPU writes make the system copy
// newer (1), device writes the render target (2); every reader synchronises first. The render
// target is released around a device reset and made again on first need from the system copy,
// which survives; a render target that held newer pixels is read back before (Backup).
//
// As a SurfaceTexture it is what an ImageSurface keeps its pixels in while the display presents
// through the device.
#include <memory>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dRes.h"
#include "graphics/device/d3dTexture.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/SurfaceTexture.h"

namespace vosk {

class d3dResManager;

class d3dSurface : public d3dRes, public SurfaceTexture {
  public:
    enum SyncState : i32 { kSynced = 0, kSystemNewer = 1, kTargetNewer = 2 };

    // Made on `device` (none: no pixels) and registered with `manager` once its system texture
    // exists. With powerOfTwo both texture sides are the larger side rounded up to a power of 2.
    d3dSurface(d3dDevice* device, d3dResManager* manager, i32 width, i32 height, bool powerOfTwo);
    // A surface of the other's size holding a copy of its pixels.
    d3dSurface(d3dSurface& other);
    ~d3dSurface() override;
    d3dSurface& operator=(const d3dSurface&) = delete;

    // d3dRes
    [[nodiscard]] bool Create() override;
    void Backup() override;
    bool Release() override;
    u32 MemorySize() const override;

    // SurfaceTexture
    i32 Width() const override { return textureWidth_; }
    i32 Height() const override { return textureHeight_; }
    u8* Lock(i32* pitch) override;
    void Unlock() override;
    bool IsLocked() const override { return locked_; }
    void Fill(const Rect& rect, u32 pixel) override;
    // BlendTexture from another d3dSurface of the same device.
    bool BlendFrom(SurfaceTexture& source, const Rect& part, i32 x, i32 y, i32 opacity) override;
    // A copy between the render targets of two d3dSurfaces of the same device.
    bool CopyFrom(SurfaceTexture& source, const Rect& part, i32 x, i32 y) override;

    // The lock record (null on failure). Reads a render target that is newer back first unless
    // discarding; any lock but a read-only one makes the system copy newer.
    const d3dLockedRect* Lock(u32 flags);
    [[nodiscard]] bool EnsureRenderTarget();
    // Brings both copies level; false (state unchanged) on failure.
    bool Sync();
    // Unlocked and read back: the system copy.
    d3dTexture* GetDrawTexture();
    // Destination := source (sizes equal); both copies of the destination hold the result.
    [[nodiscard]] static bool CopyTexture(d3dSurface& destination, d3dSurface& source);
    // Fills on the device: the render target becomes newer. Null rectangle: everything.
    bool ColorFill(const Rect* rect, u32 alpha, u32 red, u32 green, u32 blue);
    void Clear();

    // Draws `sourceRect` of `source` over this surface at `at`, weighted by source alpha times
    // opacity/255 (above 255 counts as 255), on the device in one quad from the source's render
    // target.
    void BlendTexture(d3dSurface& source, const Rect& sourceRect, i32 atX, i32 atY, i32 opacity);

    i32 AskedWidth() const { return width_; }
    i32 AskedHeight() const { return height_; }
    i32 GetSyncState() const { return syncState_; }
    void SetSyncState(i32 state) { syncState_ = state; }
    bool IsPowerOfTwo() const { return powerOfTwo_; }
    d3dDevice* Device() const { return link_ ? link_->device : nullptr; }
    d3dTexture* SystemTexture() const { return systemTexture_.get(); }
    d3dTexture* RenderTarget() const { return renderTarget_.get(); }

    // The first entry of 2, 4, ... 8192 not below the size; 1 for 0 or less, the size itself
    // above 8192.
    static i32 RoundUpToPowerOfTwo(i32 size);

  private:
    void Init(d3dDevice* device, d3dResManager* manager, i32 width, i32 height, bool powerOfTwo);
    [[nodiscard]] bool Upload();
    [[nodiscard]] bool ReadBack();

    i32 width_ = 0;
    i32 height_ = 0;
    i32 textureWidth_ = 0;
    i32 textureHeight_ = 0;
    bool locked_ = false;
    bool powerOfTwo_ = false;
    i32 syncState_ = kSynced;
    d3dLockedRect lock_;
    std::shared_ptr<d3dDeviceLink> link_;
    std::unique_ptr<d3dTexture> systemTexture_;
    std::unique_ptr<d3dTexture> renderTarget_;
};

// Cross-fades A and B into the destination's whole asked size: A x (1 - ratio/255) +
// B x ratio/255, opaque; ratios above 255 act as 255. The destination's render target holds it
// and is newer (its system copy is read back when next needed).
void MixTextures(d3dSurface& destination, d3dSurface& a, d3dSurface& b, i32 ratio);
// MixTextures of three pictures of one size kept on one device; false (nothing drawn) when they
// are not.
[[nodiscard]] bool MixSurfaces(ImageSurface& destination, const ImageSurface& a,
                               const ImageSurface& b, i32 ratio);

}  // namespace vosk
