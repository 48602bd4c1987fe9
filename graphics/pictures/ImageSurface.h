#pragma once
// The one image object of the engine: a picture of 8, 16, 24 or 32 bits per pixel, its name (with
// the filter prefix), its filter list and, for animated pictures, its ".sqz" player.
//
// 32-bit pixels are little-endian 0xAARRGGBB values (bytes blue, green, red, alpha); colours
// handed to the fills are COLORREF values 0x00BBGGRR (red in the low byte). Rows are top first,
// GetPitch() bytes apart. While a surface is not ready every accessor returns 0 or null and every
// operation does nothing.
//
// Pixels live in memory, or in a SurfaceTexture pair when a texture provider is installed (see
// SurfaceTexture.h). Used by the main thread only, apart from the ".sqz" decode worker, which
// writes the back buffer (BackBufferAddress).
#include <memory>
#include <string>
#include <utility>

#include "core/MemBlock.h"
#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/pictures/ImageFXParam.h"
#include "graphics/pictures/SurfaceTexture.h"

namespace vosk {

class SqzAnimation;

class ImageSurface {
  public:
    static constexpr i32 kScreenWidth = 1024;
    static constexpr i32 kScreenHeight = 640;

    // Pixel format codes, set by Create.
    enum Format : i32 { kFormat32 = 0, kFormat24 = 1, kFormat16 = 3, kFormat8 = 5 };

    ImageSurface();
    ImageSurface(i32 width, i32 height, i32 bitsPerPixel);
    ~ImageSurface();
    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;

    // A negative width or height means the screen's. False for a depth other than 8, 16, 24 or
    // 32, a size of 0 or one whose byte count does not fit 31 bits. The name is emptied first.
    // Pixel memory of the same size is kept with its contents; a running animation is stopped.
    [[nodiscard]] bool Create(i32 width, i32 height, i32 bitsPerPixel);
    // Stops the animation and frees every pixel; the surface can be created again.
    void Release();

    // Sets the name, then parses its filter prefix into the list and applies it.
    void SetName(const std::string& name);
    const std::string& GetName() const { return name_; }

    bool IsReady() const { return ready_; }
    i32 GetWidth() const { return ready_ ? width_ : 0; }
    i32 GetHeight() const { return ready_ ? height_ : 0; }
    i32 GetBitsPerPixel() const { return ready_ ? bitsPerPixel_ : 0; }
    i32 GetBytesPerPixel() const { return ready_ ? bytesPerPixel_ : 0; }
    i32 GetPitch() const { return ready_ ? pitch_ : 0; }
    i32 GetFormat() const { return format_; }
    i32 GetTotalBytes() const { return ready_ ? totalBytes_ : 0; }

    // Address of pixel (x, y) of the shown buffer; null when not ready or outside the picture.
    // With textures the shown texture is locked (and GetPitch() updated) on the first call.
    u8* PixelAddress(i32 x, i32 y) const {
        if (!ready_) return nullptr;
        if (!texture_) {
            if (static_cast<u32>(x) >= static_cast<u32>(width_) ||
                static_cast<u32>(y) >= static_cast<u32>(height_))
                return nullptr;
            u8* base = ShownPixels();
            return base ? base + x * bytesPerPixel_ + static_cast<i64>(y) * pitch_ : nullptr;
        }
        return TexturePixelAddress(x, y, false);
    }
    // As PixelAddress, but bounded by the surface's size even when the texture is larger.
    u8* PixelAddressInSurface(i32 x, i32 y) const {
        return texture_ ? TexturePixelAddress(x, y, true) : PixelAddress(x, y);
    }
    // The 32-bit value at (x, y) (0xAARRGGBB on 32-bit surfaces); 0 when outside or not ready.
    u32 GetPixel(i32 x, i32 y) const;
    // GetPixel with red and blue exchanged: 0xAABBGGRR.
    u32 GetPixelColor(i32 x, i32 y) const;
    // Writes alpha << 24 | the COLORREF turned into pixel order.
    void SetPixelColor(i32 x, i32 y, u32 colorRef, u32 alpha);

    // Fills and whole-picture operations; all but Clear and Negate need 32 bits.
    // Fill clips the rectangle (null: whole surface) to the surface.
    void Fill(const Rect* rect, u32 colorRef, u32 alpha);
    // As Fill through PixelAddress; rectangles are clipped too (callers keep them inside).
    void FillRect(const Rect* rect, u32 colorRef, u32 alpha);
    // New alpha = old alpha x alpha >> 8 (alpha above 254 counts as 255); colour replaced.
    void FillColor(u32 colorRef, u32 alpha);
    // Alpha := 255 inside the rectangle (null: whole surface), colours kept.
    void MakeOpaque(const Rect* rect);
    // Empties the name and fills with opaque red (0xFFFF0000).
    void ResetFill();
    // Every byte of the picture := 0; any depth.
    void Clear();
    // Colours inverted, alpha kept (8, 24 and 32 bits).
    void Negate();
    // A still copy of the source's shown frame with its name and filter list. False when the
    // source is missing or not ready.
    [[nodiscard]] bool CopyFrom(const ImageSurface* source);

    ImageFXParam& Filters() { return filters_; }
    const ImageFXParam& Filters() const { return filters_; }

    // Archive reader slot the picture was loaded from, -1 after Create.
    i32 GetArchiveSlot() const { return archiveSlot_; }
    void SetArchiveSlot(i32 slot) { archiveSlot_ = slot; }
    // While set, fills and alpha blits write through PixelAddress even when the pixels live in
    // a texture; an owner clears it to have them drawn on the device.
    bool GetDirectFill() const { return directFill_; }
    void SetDirectFill(bool directFill) { directFill_ = directFill; }
    // The pixels live in a texture and the owner asked for device drawing.
    bool DrawnOnDevice() const { return texture_ && !directFill_; }
    // While clear, a loaded picture gets no ".sqz" animation.
    bool GetAnimate() const { return animate_; }
    void SetAnimate(bool animate) { animate_ = animate; }
    // True the first time it is asked after Create: what a copy refuses of a picture is told
    // once per picture, not at every frame that draws it.
    bool FirstRefusal() const { return !std::exchange(refusalTold_, true); }

    // --- ".sqz" animation (driven by the functions of SqzPlayer.h) ---
    bool HasAnimation() const { return sqz_ != nullptr; }
    SqzAnimation* Animation() const { return sqz_.get(); }
    // Takes the animation over; a previous one is stopped first. The surface must be 32 bits.
    [[nodiscard]] bool AttachAnimation(std::unique_ptr<SqzAnimation> animation);
    void StopAnimation();
    i32 GetFlipCount() const { return flipCount_; }
    // Shows the other buffer.
    void Flip() { ++flipCount_; }
    i32 GetLastScreenFrame() const { return lastScreenFrame_; }
    void SetLastScreenFrame(i32 frame) { lastScreenFrame_ = frame; }
    // The buffer that is not shown (for the decode worker); null without an animation. With
    // textures the back texture is locked; call EndBackBufferAccess when done.
    u8* BackBufferAddress(i32* pitch) const;
    void EndBackBufferAccess() const;

    // --- texture side (null in software mode) ---
    // The shown texture.
    SurfaceTexture* CurrentTexture() const;
    bool UsesTextures() const { return texture_ != nullptr; }

  private:
    bool ShowsSecondBuffer() const { return sqz_ && (flipCount_ & 1); }
    u8* ShownPixels() const;
    u8* TexturePixelAddress(i32 x, i32 y, bool surfaceBounds) const;
    bool ClipToSurface(const Rect* rect, Rect* out) const;
    void FillPixels(const Rect& r, u32 pixel);
    void FreeStorage();

    i32 format_ = kFormat32;
    std::string name_;
    bool ready_ = false;
    i32 width_ = 0;
    i32 height_ = 0;
    i32 bitsPerPixel_ = 0;
    i32 bytesPerPixel_ = 0;
    mutable i32 pitch_ = 0;
    i32 totalBytes_ = 0;
    std::unique_ptr<MemBlock> pixels_;
    i32 archiveSlot_ = -1;
    bool directFill_ = true;
    bool animate_ = true;
    mutable bool refusalTold_ = false;
    std::unique_ptr<SurfaceTexture> texture_;
    // The second buffer of an animation: memory or a texture, matching the first.
    std::unique_ptr<MemBlock> secondPixels_;
    std::unique_ptr<SurfaceTexture> texture2_;
    // The animation owns the ".sqz" file image, its decoder state and the decode worker.
    std::unique_ptr<SqzAnimation> sqz_;
    i32 flipCount_ = 0;
    i32 lastScreenFrame_ = 0;
    ImageFXParam filters_;
};

}  // namespace vosk
