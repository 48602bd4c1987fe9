#pragma once
// Makes the textures image surfaces keep their pixels in while the display presents through the
// device: d3dSurface pairs on one device, registered with one resource manager.
#include "graphics/pictures/SurfaceTexture.h"

namespace vosk {

class d3dDevice;
class d3dResManager;

class d3dTextureProvider : public SurfaceTextureProvider {
  public:
    // Both must outlive the provider; the surfaces it made may outlive the device (they then
    // keep only their system copy).
    d3dTextureProvider(d3dDevice& device, d3dResManager& manager)
        : device_(device), manager_(manager) {}

    std::unique_ptr<SurfaceTexture> CreateTexture(i32 width, i32 height) override;
    std::unique_ptr<SurfaceTexture> CopyTexture(SurfaceTexture& source) override;

  private:
    d3dDevice& device_;
    d3dResManager& manager_;
};

}  // namespace vosk
