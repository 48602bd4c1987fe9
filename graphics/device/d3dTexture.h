#pragma once
// One texture of the device layer: a single level of 32-bit A8R8G8B8 pixels (0xAARRGGBB), in one
// of three pools. Level 0 is the texture itself, so the texture also stands where Direct3D
// hands out its level-0 surface. Render targets live in the default pool, which a device reset
// requires to be empty; system-memory textures survive resets and are the ones the CPU locks.
#include <memory>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

class d3dDevice;
struct d3dDeviceLink;

using d3dResult = i32;
inline constexpr d3dResult kD3dOk = 0;
inline constexpr d3dResult kD3dErrWasStillDrawing = static_cast<d3dResult>(0x8876021C);
inline constexpr d3dResult kD3dErrOutOfVideoMemory = static_cast<d3dResult>(0x8876017C);
inline constexpr d3dResult kD3dErrDeviceLost = static_cast<d3dResult>(0x88760868);
inline constexpr d3dResult kD3dErrDeviceNotReset = static_cast<d3dResult>(0x88760869);
inline constexpr d3dResult kD3dErrInvalidCall = static_cast<d3dResult>(0x8876086C);

inline bool D3dSucceeded(d3dResult r) {
    return r >= 0;
}

enum class d3dPool { Default, Managed, SystemMem };

// Usage bits.
inline constexpr u32 kD3dUsageRenderTarget = 0x1;
inline constexpr u32 kD3dUsageDynamic = 0x200;

// Lock flags.
inline constexpr u32 kD3dLockReadOnly = 0x10;
inline constexpr u32 kD3dLockNoSysLock = 0x800;
inline constexpr u32 kD3dLockDiscard = 0x2000;

struct d3dLockedRect {
    i32 pitch = 0;
    u8* bits = nullptr;
};

class d3dTexture {
  public:
    ~d3dTexture();
    d3dTexture(const d3dTexture&) = delete;
    d3dTexture& operator=(const d3dTexture&) = delete;

    i32 Width() const { return width_; }
    i32 Height() const { return height_; }
    d3dPool Pool() const { return pool_; }
    u32 Usage() const { return usage_; }
    i32 Pitch() const { return width_ * 4; }

    // Only textures outside the default pool (or dynamic ones) can be locked. A lock without
    // the read-only flag marks the whole texture dirty for the next UpdateTexture.
    d3dResult LockRect(d3dLockedRect* locked, u32 flags);
    d3dResult UnlockRect();
    bool IsLocked() const { return locked_; }
    // Null: the whole texture.
    d3dResult AddDirtyRect(const Rect* rect);

    // The device's view of the pixels; row y starts at Row(y).
    u32* Row(i32 y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const u32* Row(i32 y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    u8* Bytes() { return reinterpret_cast<u8*>(pixels_.data()); }
    const u8* Bytes() const { return reinterpret_cast<const u8*>(pixels_.data()); }
    const Rect& DirtyRect() const { return dirty_; }
    void ClearDirty() { dirty_ = {}; }

  private:
    friend class d3dDevice;
    // `counted`: the texture counts against a reset (every default-pool texture but the
    // device's own back buffer).
    d3dTexture(std::shared_ptr<d3dDeviceLink> link, i32 width, i32 height, u32 usage, d3dPool pool,
               bool counted);

    std::shared_ptr<d3dDeviceLink> link_;
    i32 width_;
    i32 height_;
    u32 usage_;
    d3dPool pool_;
    bool counted_;
    bool locked_ = false;
    Rect dirty_;
    std::vector<u32> pixels_;
};

}  // namespace vosk
