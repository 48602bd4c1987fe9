/*
 * Makes d3dSurface textures on the provider's device and resource manager, either new at a given
 * size or as a copy of another d3dSurface. Either call answers null when the result has no system
 * texture.
 */
#include "graphics/device/d3dTextureProvider.h"

#include "graphics/device/d3dSurface.h"

namespace vosk {

std::unique_ptr<SurfaceTexture> d3dTextureProvider::CreateTexture(i32 width, i32 height) {
    auto surface = std::make_unique<d3dSurface>(&device_, &manager_, width, height, false);
    if (!surface->SystemTexture()) return nullptr;
    return surface;
}

std::unique_ptr<SurfaceTexture> d3dTextureProvider::CopyTexture(SurfaceTexture& source) {
    // Only a d3dSurface can be copied; any other kind of SurfaceTexture gives null.
    auto* from = dynamic_cast<d3dSurface*>(&source);
    if (!from) return nullptr;
    auto copy = std::make_unique<d3dSurface>(*from);
    if (!copy->SystemTexture()) return nullptr;
    return copy;
}

}  // namespace vosk
