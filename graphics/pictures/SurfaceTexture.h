#pragma once
// The seam between an ImageSurface and pixels that live on the graphics device. In software mode
// (no provider installed) surfaces keep their pixels in memory and never see this interface; the
// device side installs a provider when it presents through textures, and every later
// ImageSurface::Create then stores its pixels in textures made by it.
#include <memory>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

// One 32-bit (0xAARRGGBB) picture held by the device with a CPU-side copy.
class SurfaceTexture {
  public:
    virtual ~SurfaceTexture() = default;

    virtual i32 Width() const = 0;
    virtual i32 Height() const = 0;
    // Maps the CPU copy for reading and writing; stays mapped until Unlock. Null on failure.
    virtual u8* Lock(i32* pitch) = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const = 0;
    // Fills the rectangle (already clipped) with alpha << 24 | pixel-order colour on the device.
    virtual void Fill(const Rect& rect, u32 pixel) = 0;
    // Draws `part` of `source` (already clipped) at (x, y) on the device, weighted by the source
    // alpha times opacity / 255. False (nothing drawn) when the two cannot meet there.
    virtual bool BlendFrom(SurfaceTexture& source, const Rect& part, i32 x, i32 y, i32 opacity) = 0;
    // Copies `part` of `source` (already clipped) to (x, y) on the device. False (nothing
    // copied) when the two cannot meet there.
    virtual bool CopyFrom(SurfaceTexture& source, const Rect& part, i32 x, i32 y) = 0;
};

class SurfaceTextureProvider {
  public:
    virtual ~SurfaceTextureProvider() = default;
    // A texture of exactly width x height; null on failure. The caller owns it.
    virtual std::unique_ptr<SurfaceTexture> CreateTexture(i32 width, i32 height) = 0;
    // A texture holding a copy of `source`'s pixels; null on failure. The caller owns it.
    virtual std::unique_ptr<SurfaceTexture> CopyTexture(SurfaceTexture& source) = 0;
};

// The provider surfaces are created with; null (the default) means software mode. The provider
// is owned by the display device and must outlive every surface created while it was installed.
void SetSurfaceTextureProvider(SurfaceTextureProvider* provider);
SurfaceTextureProvider* GetSurfaceTextureProvider();

}  // namespace vosk
