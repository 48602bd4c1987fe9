/*
 * Keeps a system-memory texture and a lazily made render target in step through syncState_. CPU
 * locks write the system copy, while device fills and copies write the render target. Sync moves
 * pixels in whichever direction is newer. Around a device reset, Backup reads back a newer render
 * target and Release frees it. EnsureRenderTarget later rebuilds it and marks the system copy
 * newer, so the next Sync uploads it.
 */
#include "graphics/device/d3dSurface.h"

#include <algorithm>
#include <cstring>

#include "core/DebugLog.h"
#include "graphics/device/d3dResManager.h"

namespace vosk {

i32 d3dSurface::RoundUpToPowerOfTwo(i32 size) {
    if (size <= 0) return 1;
    // Example: 300 gives 512, 1 gives 2, and 10000 (beyond the loop) comes back unchanged.
    for (i32 p = 2; p <= 8192; p *= 2) {
        if (p >= size) return p;
    }
    return size;
}

d3dSurface::d3dSurface(d3dDevice* device, d3dResManager* manager, i32 width, i32 height,
                       bool powerOfTwo) {
    Init(device, manager, width, height, powerOfTwo);
}

d3dSurface::d3dSurface(d3dSurface& other) : d3dRes(), SurfaceTexture() {
    Init(other.Device(), other.Manager(), other.width_, other.height_, other.powerOfTwo_);
    (void)CopyTexture(*this, other);
}

d3dSurface::~d3dSurface() {
    LeaveManager();
    Unlock();
    Release();
}

void d3dSurface::Init(d3dDevice* device, d3dResManager* manager, i32 width, i32 height,
                      bool powerOfTwo) {
    locked_ = false;
    lock_ = {};
    syncState_ = kSynced;
    renderTarget_.reset();
    systemTexture_.reset();
    width_ = width;
    height_ = height;
    powerOfTwo_ = powerOfTwo;
    if (powerOfTwo) {
        // A square texture: 300 by 100 becomes 512 by 512.
        const i32 side = std::max(RoundUpToPowerOfTwo(width), RoundUpToPowerOfTwo(height));
        textureWidth_ = textureHeight_ = side;
    } else {
        textureWidth_ = width;
        textureHeight_ = height;
    }
    link_ = device ? device->Link() : nullptr;
    if (device) {
        // Registration happens only when the system texture exists, so the manager's passes never
        // see a surface without one.
        if (device->CreateTexture(textureWidth_, textureHeight_, kD3dUsageDynamic,
                                  d3dPool::SystemMem, &systemTexture_) != kD3dOk) {
            WriteDebugLog("CreateTexture() failed.\n");
        } else if (manager) {
            manager->Register(this);
        }
    }
    if (manager) manager->OnTotalsChanged();
}

bool d3dSurface::Create() {
    // Nothing to do here: the render target is made on first need by EnsureRenderTarget.
    return true;
}

void d3dSurface::Backup() {
    // Only a newer render target holds pixels the system copy lacks; reading it back keeps them
    // through the release.
    if (syncState_ == kTargetNewer) Sync();
}

bool d3dSurface::Release() {
    // Only the render target goes; the system copy and the sync state stay.
    const bool had = renderTarget_ != nullptr;
    renderTarget_.reset();
    return had;
}

u32 d3dSurface::MemorySize() const {
    // Counts the render target only, 4 bytes per texel: 512 by 512 gives 1048576.
    return renderTarget_ ? static_cast<u32>(textureWidth_) * static_cast<u32>(textureHeight_) * 4
                         : 0;
}

const d3dLockedRect* d3dSurface::Lock(u32 flags) {
    if (!systemTexture_) return nullptr;
    // A second Lock returns the open record and ignores the new flags.
    if (locked_) return &lock_;
    // A discarding lock will overwrite the pixels, so the read-back is skipped.
    if (!(flags & kD3dLockDiscard) && syncState_ == kTargetNewer) Sync();
    // Discard and read-only are stripped before reaching the texture, so its LockRect always marks
    // the whole texture dirty.
    const u32 lockFlags = (flags & ~(kD3dLockDiscard | kD3dLockReadOnly)) | kD3dLockNoSysLock;
    if (systemTexture_->LockRect(&lock_, lockFlags) != kD3dOk) {
        WriteDebugLog("LockRect err\n");
        lock_ = {};
        return nullptr;
    }
    locked_ = true;
    // A read-only lock leaves the state as it was.
    if (!(flags & kD3dLockReadOnly)) syncState_ = kSystemNewer;
    return &lock_;
}

u8* d3dSurface::Lock(i32* pitch) {
    const d3dLockedRect* locked = Lock(0u);
    if (pitch) *pitch = locked ? locked->pitch : 0;
    return locked ? locked->bits : nullptr;
}

// Without an open lock this only resets the record.
void d3dSurface::Unlock() {
    if (locked_ && systemTexture_ && systemTexture_->UnlockRect() != kD3dOk)
        WriteDebugLog("UnlockRect() err\n");
    locked_ = false;
    lock_ = {};
}

void d3dSurface::Fill(const Rect& rect, u32 pixel) {
    // Splits 0xAARRGGBB: 0x80FF0000 gives alpha 128, red 255, green 0, blue 0.
    ColorFill(&rect, pixel >> 24, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool d3dSurface::EnsureRenderTarget() {
    // An existing target keeps its state; only a new or failed one is marked below.
    if (renderTarget_) return true;
    d3dDevice* device = Device();
    bool made = false;
    // Without a device (released since this surface was made) there is nothing to fail: the
    // system copy stays the picture, and no line is written every frame.
    if (device) {
        made = device->CreateTexture(textureWidth_, textureHeight_, kD3dUsageRenderTarget,
                                     d3dPool::Default, &renderTarget_) == kD3dOk;
        if (!made) WriteDebugLog("CreateTexture(RT) failed.\n");
    }
    // A fresh render target holds nothing yet, so the system copy counts as newer and the next
    // Sync uploads it, even when creation failed.
    syncState_ = kSystemNewer;
    // MemorySize changed with the new target.
    if (d3dResManager* manager = Manager()) manager->UpdateTotals();
    return made;
}

bool d3dSurface::Upload() {
    d3dDevice* device = Device();
    if (!EnsureRenderTarget() || !device || !systemTexture_) return false;
    // Marks the whole system texture dirty so UpdateTexture copies all of it.
    if (systemTexture_->AddDirtyRect(nullptr) != kD3dOk) {
        WriteDebugLog("sync() err(1)\n");
        return false;
    }
    if (device->UpdateTexture(systemTexture_.get(), renderTarget_.get()) != kD3dOk) {
        WriteDebugLog("sync() err(2)\n");
        return false;
    }
    return true;
}

bool d3dSurface::ReadBack() {
    d3dDevice* device = Device();
    if (!renderTarget_ || !systemTexture_ || !device) {
        WriteDebugLog("sync() err(4)\n");
        return false;
    }
    // Copies the render target's pixels into the system texture.
    if (device->GetRenderTargetData(renderTarget_.get(), systemTexture_.get()) != kD3dOk) {
        WriteDebugLog("sync() err(3)\n");
        return false;
    }
    return true;
}

// A lock stays open for as long as the picture code keeps drawing; both directions of the
// copy need it closed.
bool d3dSurface::Sync() {
    Unlock();
    bool done = true;
    if (syncState_ == kSystemNewer)
        done = Upload();
    else if (syncState_ == kTargetNewer)
        done = ReadBack();
    // On failure the state stays, so a later Sync tries again.
    if (done) syncState_ = kSynced;
    return done;
}

d3dTexture* d3dSurface::GetDrawTexture() {
    Unlock();
    if (syncState_ == kTargetNewer) Sync();
    return systemTexture_.get();
}

bool d3dSurface::CopyTexture(d3dSurface& destination, d3dSurface& source) {
    destination.Unlock();
    source.Unlock();
    // UpdateTexture reads the source's system copy, so that copy must hold its newest pixels.
    if (source.syncState_ == kTargetNewer) source.Sync();
    (void)destination.EnsureRenderTarget();
    // Pending CPU writes reach the destination's render target before the copy replaces them.
    if (destination.syncState_ == kSystemNewer) destination.Sync();
    d3dDevice* device = destination.Device();
    if (!device || !source.systemTexture_ || !destination.renderTarget_ ||
        source.systemTexture_->AddDirtyRect(nullptr) != kD3dOk ||
        device->UpdateTexture(source.systemTexture_.get(), destination.renderTarget_.get()) !=
            kD3dOk) {
        WriteDebugLog("UpdateTexture() err\n");
        return false;
    }
    // Marking the render target newer makes the Sync below read the result back, leaving both
    // copies equal.
    destination.syncState_ = kTargetNewer;
    destination.Sync();
    return true;
}

bool d3dSurface::ColorFill(const Rect* rect, u32 alpha, u32 red, u32 green, u32 blue) {
    d3dDevice* device = Device();
    if (!EnsureRenderTarget() || !device) return false;
    // CPU writes are uploaded first so the fill lands on the current picture.
    if (syncState_ == kSystemNewer && !Sync()) return false;
    const u32 color =
        ((alpha & 0xFF) << 24) | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
    if (device->ColorFill(renderTarget_.get(), rect, color) != kD3dOk) return false;
    syncState_ = kTargetNewer;
    return true;
}

void d3dSurface::Clear() {
    const d3dLockedRect* locked = Lock(0u);
    if (!locked) return;
    // Zeroes whole rows up to the asked height only; rows below it in a padded texture keep their
    // pixels.
    for (i32 y = 0; y < height_ && y < textureHeight_; ++y)
        std::memset(locked->bits + static_cast<size_t>(y) * locked->pitch, 0,
                    static_cast<size_t>(locked->pitch));
    Unlock();
}

}  // namespace vosk
