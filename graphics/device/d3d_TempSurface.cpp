/*
 * Owns one 256 x 256 render-target texture in the default pool, made through the linked device.
 * The texture registers with the manager even when the first Create fails.
 */
#include "graphics/device/d3d_TempSurface.h"

#include "graphics/device/d3dResManager.h"

namespace vosk {

d3d_TempSurface::d3d_TempSurface(d3dDevice* device, d3dResManager* manager)
    : link_(device ? device->Link() : nullptr) {
    (void)Create();
    if (manager) manager->Register(this);
}

d3d_TempSurface::~d3d_TempSurface() {
    LeaveManager();
    Release();
}

bool d3d_TempSurface::Create() {
    d3dDevice* device = link_ ? link_->device : nullptr;
    if (!device) return false;
    // The old target is dropped before a new one is asked for, so a failed Create leaves no target
    // at all.
    texture_.reset();
    return device->CreateTexture(kSize, kSize, kD3dUsageRenderTarget, d3dPool::Default,
                                 &texture_) == kD3dOk;
}

bool d3d_TempSurface::Release() {
    const bool had = texture_ != nullptr;
    texture_.reset();
    return had;
}

}  // namespace vosk
