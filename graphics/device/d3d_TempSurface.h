#pragma once
// A square render target of 256 x 256 that layers and textures are copied through tile by tile,
// so no texture the device samples is ever larger than that, whatever the picture's size.
#include <memory>

#include "core/Types.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dRes.h"

namespace vosk {

class d3dResManager;

class d3d_TempSurface : public d3dRes {
  public:
    static constexpr i32 kSize = 256;

    // Makes the target on `device` and registers with `manager` (either may be null).
    d3d_TempSurface(d3dDevice* device, d3dResManager* manager);
    ~d3d_TempSurface() override;
    d3d_TempSurface(const d3d_TempSurface&) = delete;
    d3d_TempSurface& operator=(const d3d_TempSurface&) = delete;

    // False without a device or when the target cannot be made.
    [[nodiscard]] bool Create() override;
    void Backup() override {}
    bool Release() override;
    u32 MemorySize() const override { return kSize * kSize * 4; }

    i32 Size() const { return kSize; }
    // The render target (its own level-0 surface); null when missing.
    d3dTexture* Texture() const { return texture_.get(); }

  private:
    std::shared_ptr<d3dDeviceLink> link_;
    std::unique_ptr<d3dTexture> texture_;
};

}  // namespace vosk
