/*
 * Models one texture in memory: a width-by-height vector of 32-bit pixels, a lock flag and a dirty
 * rectangle. The shared device link counts the textures that must be gone before a reset and lets
 * a dying texture tell its device.
 */
#include "graphics/device/d3dTexture.h"

#include <algorithm>

#include "graphics/device/d3dDevice.h"

namespace vosk {

d3dTexture::d3dTexture(std::shared_ptr<d3dDeviceLink> link, i32 width, i32 height, u32 usage,
                       d3dPool pool, bool counted)
    : link_(std::move(link)),
      width_(width),
      height_(height),
      usage_(usage),
      pool_(pool),
      counted_(counted),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {
    // The matching decrement in the destructor keeps the link's count equal to the live counted
    // textures.
    if (counted_) ++link_->defaultPoolTextures;
}

d3dTexture::~d3dTexture() {
    if (counted_) --link_->defaultPoolTextures;
    // The device is told only while the link still names it.
    if (link_->device) link_->device->Forget(this);
}

d3dResult d3dTexture::LockRect(d3dLockedRect* locked, u32 flags) {
    // A texture already locked refuses a second lock.
    if (!locked || locked_) return kD3dErrInvalidCall;
    if (pool_ == d3dPool::Default && !(usage_ & kD3dUsageDynamic)) return kD3dErrInvalidCall;
    locked_ = true;
    locked->bits = Bytes();
    locked->pitch = Pitch();
    // Marks everything dirty, since the caller may write anywhere.
    if (!(flags & kD3dLockReadOnly)) dirty_ = {0, 0, width_, height_};
    return kD3dOk;
}

d3dResult d3dTexture::UnlockRect() {
    if (!locked_) return kD3dErrInvalidCall;
    locked_ = false;
    return kD3dOk;
}

d3dResult d3dTexture::AddDirtyRect(const Rect* rect) {
    Rect r = rect ? *rect : Rect{0, 0, width_, height_};
    // Clipped to the texture: {-5,0,10,10} on an 8 by 8 texture becomes {0,0,8,8}.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width_);
    r.bottom = std::min(r.bottom, height_);
    if (r.IsEmpty()) return kD3dOk;
    if (dirty_.IsEmpty()) {
        dirty_ = r;
    } else {
        // The dirty area grows to the bounding box of both rectangles.
        dirty_ = {std::min(dirty_.left, r.left), std::min(dirty_.top, r.top),
                  std::max(dirty_.right, r.right), std::max(dirty_.bottom, r.bottom)};
    }
    return kD3dOk;
}

}  // namespace vosk
