/*
 * Owns a picture's pixels, held in a heap block or, for 32-bit surfaces while a texture provider
 * is installed, in a device texture. An attached sqz animation adds a second buffer of the same
 * kind. Create sizes the surface and picks the storage; the fill, colour and copy methods reach
 * pixels row by row through PixelAddress, while Fill and Clear can work on the texture itself.
 * Which buffer is shown follows ShowsSecondBuffer; the other is the back buffer reached through
 * BackBufferAddress and released with EndBackBufferAccess.
 */
#include "graphics/pictures/ImageSurface.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/pictures/ImageFilters.h"
#include "graphics/pictures/SqzAnimation.h"

namespace vosk {
namespace {

// Read by Create, CopyFrom and AttachAnimation; a surface created before the provider is set keeps
// heap memory.
SurfaceTextureProvider* g_textureProvider = nullptr;

// COLORREF 0x00BBGGRR to pixel order 0xAARRGGBB.
u32 PixelFromColorRef(u32 colorRef, u32 alpha) {
    // For example, colorRef 0x00336699 with alpha 0x80 gives 0x80996633.
    const u32 r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

i32 FormatForDepth(i32 bitsPerPixel) {
    switch (bitsPerPixel) {
        case 32:
            return ImageSurface::kFormat32;
        case 24:
            return ImageSurface::kFormat24;
        case 16:
            return ImageSurface::kFormat16;
        default:
            return ImageSurface::kFormat8;
    }
}

}  // namespace

void SetSurfaceTextureProvider(SurfaceTextureProvider* provider) {
    g_textureProvider = provider;
}
SurfaceTextureProvider* GetSurfaceTextureProvider() {
    return g_textureProvider;
}

ImageSurface::ImageSurface() = default;

ImageSurface::ImageSurface(i32 width, i32 height, i32 bitsPerPixel) {
    (void)Create(width, height, bitsPerPixel);
}

ImageSurface::~ImageSurface() {
    Release();
}

bool ImageSurface::Create(i32 width, i32 height, i32 bitsPerPixel) {
    // The name is cleared even when the depth or size is refused below; the filter list is not
    // touched.
    name_.clear();
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    if (width < 0) width = kScreenWidth;
    if (height < 0) height = kScreenHeight;
    // A failed Create leaves a ready surface as it was: its size must keep matching its pixels.
    if (width == 0 || height == 0) return false;
    const i64 bytes = bitsPerPixel / 8;
    const i64 total = static_cast<i64>(width) * height * bytes;
    // pitch_ and totalBytes_ are 32-bit, so larger buffers are refused: 30000 x 30000 x 4 bytes is
    // 3.6e9.
    if (total > INT_MAX) return false;

    // The decode worker writes into the buffers about to be replaced: stop it first.
    StopAnimation();
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    bytesPerPixel_ = static_cast<i32>(bytes);
    pitch_ = static_cast<i32>(width * bytes);
    totalBytes_ = static_cast<i32>(total);
    archiveSlot_ = -1;
    format_ = FormatForDepth(bitsPerPixel);
    // A new picture may log its own refusal again (see Blit).
    refusalTold_ = false;

    // Textures hold 32-bit pixels only; other depths stay in memory in either mode.
    SurfaceTextureProvider* provider = bitsPerPixel == 32 ? g_textureProvider : nullptr;
    if (provider) {
        pixels_.reset();
        texture2_.reset();
        texture_ = provider->CreateTexture(width, height);
    } else {
        texture_.reset();
        texture2_.reset();
        // A heap block of exactly the new byte count is kept, old contents included; a block of
        // any other size is replaced.
        if (pixels_ && pixels_->size != static_cast<u32>(total)) pixels_.reset();
        if (!pixels_) {
            pixels_ = NewHeapMemBlock(static_cast<u32>(total));
            // An empty block means the allocation failed; the surface is then not ready, whatever
            // it was before.
            if (pixels_->empty()) {
                pixels_.reset();
                ready_ = false;
                return false;
            }
        }
    }
    flipCount_ = 0;
    lastScreenFrame_ = 0;
    ready_ = true;
    return true;
}

void ImageSurface::Release() {
    // Does nothing on a surface that is not ready, so the destructor does nothing more after an
    // explicit Release.
    if (!ready_) return;
    StopAnimation();
    FreeStorage();
    ready_ = false;
}

void ImageSurface::FreeStorage() {
    pixels_.reset();
    texture2_.reset();
    texture_.reset();
}

void ImageSurface::SetName(const std::string& name) {
    name_ = name;
    // Parse appends to the list, and ApplyImageFilters skips a list already marked applied.
    // Clearing first resets both, so the new name's filters run once on the current pixels.
    filters_.Clear();
    filters_.Parse(name_);
    ApplyImageFilters(*this);
}

u8* ImageSurface::ShownPixels() const {
    // In texture mode neither block exists, and this gives null.
    const MemBlock* block = ShowsSecondBuffer() ? secondPixels_.get() : pixels_.get();
    return block ? block->data() : nullptr;
}

SurfaceTexture* ImageSurface::CurrentTexture() const {
    if (!ready_) return nullptr;
    return ShowsSecondBuffer() ? texture2_.get() : texture_.get();
}

u8* ImageSurface::TexturePixelAddress(i32 x, i32 y, bool surfaceBounds) const {
    if (!ready_) return nullptr;
    SurfaceTexture* texture = CurrentTexture();
    if (!texture) return nullptr;
    const i32 w = surfaceBounds ? width_ : texture->Width();
    const i32 h = surfaceBounds ? height_ : texture->Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
    i32 pitch = 0;
    u8* base = texture->Lock(&pitch);
    if (!base) return nullptr;
    // The texture stays locked, and pitch_ takes the lock's pitch, which can differ from the pitch
    // set in Create. At 32 bits, x = 3 and y = 2 with pitch 4096 gives base + 12 + 8192.
    pitch_ = pitch;
    return base + x * bytesPerPixel_ + static_cast<i64>(y) * pitch;
}

u32 ImageSurface::GetPixel(i32 x, i32 y) const {
    const u8* p = PixelAddress(x, y);
    if (!p) return 0;
    // Only the pixel's own bytes: the last pixel of a narrow surface has no 4 bytes behind it.
    u32 value = 0;
    std::memcpy(&value, p, static_cast<size_t>(bytesPerPixel_));
    return value;
}

u32 ImageSurface::GetPixelColor(i32 x, i32 y) const {
    const u32 v = GetPixel(x, y);
    // Swaps the red and blue bytes back into COLORREF order, leaving alpha on top: 0x80996633
    // gives 0x80336699.
    return (v & 0xFF00FF00u) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16);
}

void ImageSurface::SetPixelColor(i32 x, i32 y, u32 colorRef, u32 alpha) {
    if (bitsPerPixel_ != 32) return;
    u8* p = PixelAddress(x, y);
    if (!p) return;
    const u32 v = PixelFromColorRef(colorRef, alpha & 0xFF);
    std::memcpy(p, &v, 4);
}

bool ImageSurface::ClipToSurface(const Rect* rect, Rect* out) const {
    // A null rectangle is the whole surface; {-10, 5, 50, 700} on 640x480 becomes {0, 5, 50, 480}.
    Rect r = rect ? *rect : Rect{0, 0, width_, height_};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width_);
    r.bottom = std::min(r.bottom, height_);
    *out = r;
    return !r.IsEmpty();
}

void ImageSurface::FillPixels(const Rect& r, u32 pixel) {
    for (i32 y = r.top; y < r.bottom; ++y) {
        u8* row = PixelAddress(r.left, y);
        if (!row) return;
        // Writes 4-byte pixels; callers have already checked 32 bits per pixel and clipped r.
        for (i32 x = 0; x < r.Width(); ++x) std::memcpy(row + 4 * x, &pixel, 4);
    }
}

void ImageSurface::Fill(const Rect* rect, u32 colorRef, u32 alpha) {
    if (!ready_ || bitsPerPixel_ != 32) return;
    Rect r;
    if (!ClipToSurface(rect, &r)) return;
    const u32 pixel = PixelFromColorRef(colorRef, alpha & 0xFF);
    SurfaceTexture* texture = CurrentTexture();
    // A surface with a texture fills through it unless directFill_ is set; FillRect below always
    // writes through PixelAddress.
    if (texture && !directFill_) {
        texture->Fill(r, pixel);
        return;
    }
    FillPixels(r, pixel);
}

void ImageSurface::FillRect(const Rect* rect, u32 colorRef, u32 alpha) {
    if (!ready_ || bitsPerPixel_ != 32) return;
    Rect r;
    if (!ClipToSurface(rect, &r)) return;
    FillPixels(r, PixelFromColorRef(colorRef, alpha & 0xFF));
}

void ImageSurface::FillColor(u32 colorRef, u32 alpha) {
    if (!ready_ || bitsPerPixel_ != 32) return;
    // The new alpha is old alpha * alpha / 256, and the colour bytes are replaced. Alpha 128 turns
    // alpha 200 into 100, and 255 keeps at most 254.
    if (alpha > 254) alpha = 255;
    const u32 colour = PixelFromColorRef(colorRef, 0);
    for (i32 y = 0; y < height_; ++y) {
        u8* row = PixelAddress(0, y);
        if (!row) return;
        for (i32 x = 0; x < width_; ++x) {
            u32 v;
            std::memcpy(&v, row + 4 * x, 4);
            v = ((((v >> 24) * alpha) >> 8) << 24) | colour;
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

void ImageSurface::MakeOpaque(const Rect* rect) {
    if (!ready_ || bitsPerPixel_ != 32) return;
    Rect r;
    if (!ClipToSurface(rect, &r)) return;
    for (i32 y = r.top; y < r.bottom; ++y) {
        u8* row = PixelAddress(r.left, y);
        if (!row) return;
        for (i32 x = 0; x < r.Width(); ++x) row[4 * x + 3] = 0xFF;
    }
}

void ImageSurface::ResetFill() {
    if (!ready_) return;
    name_.clear();
    // PixelFromColorRef turns 0x000000FF into red 255, so the surface becomes 0xFFFF0000
    // throughout.
    FillRect(nullptr, 0x000000FF, 255);
}

void ImageSurface::Clear() {
    if (!ready_) return;
    if (SurfaceTexture* texture = CurrentTexture()) {
        i32 pitch = 0;
        u8* base = texture->Lock(&pitch);
        if (!base) return;
        // Zeroes only as far as both the pitch and the texture width reach, over the rows the
        // surface and texture share, then unlocks.
        const i32 rowBytes = std::min(pitch, texture->Width() * 4);
        for (i32 y = 0; y < std::min(height_, texture->Height()); ++y)
            std::memset(base + static_cast<i64>(y) * pitch, 0, static_cast<size_t>(rowBytes));
        texture->Unlock();
        return;
    }
    if (u8* base = ShownPixels()) std::memset(base, 0, static_cast<size_t>(totalBytes_));
}

void ImageSurface::Negate() {
    // 16-bit pixels are left alone. 32-bit pixels keep their alpha byte, while at 8 and 24 bits
    // every byte is inverted.
    if (!ready_ || bitsPerPixel_ == 16) return;
    for (i32 y = 0; y < height_; ++y) {
        u8* row = PixelAddress(0, y);
        if (!row) return;
        if (bitsPerPixel_ == 32) {
            for (i32 x = 0; x < width_; ++x) {
                row[4 * x] ^= 0xFF;
                row[4 * x + 1] ^= 0xFF;
                row[4 * x + 2] ^= 0xFF;
            }
        } else {
            for (i32 i = 0; i < width_ * bytesPerPixel_; ++i) row[i] ^= 0xFF;
        }
    }
}

bool ImageSurface::CopyFrom(const ImageSurface* source) {
    if (!source || !source->ready_) return false;
    // Checked before Create, which on the surface itself would stop its animation and replace its
    // texture before anything is read.
    if (source == this) return true;
    if (!Create(source->width_, source->height_, source->bitsPerPixel_)) return false;
    SurfaceTexture* sourceTexture = source->CurrentTexture();
    // The source is unlocked first; if CopyTexture gives nothing, the blank texture from Create
    // stays.
    if (texture_ && sourceTexture && g_textureProvider) {
        if (sourceTexture->IsLocked()) sourceTexture->Unlock();
        if (auto copy = g_textureProvider->CopyTexture(*sourceTexture)) texture_ = std::move(copy);
        directFill_ = source->directFill_;
    } else {
        // Row by row from the shown buffer: the source may show its second ".sqz" buffer.
        const size_t rowBytes = static_cast<size_t>(width_) * bytesPerPixel_;
        for (i32 y = 0; y < height_; ++y) {
            const u8* from = source->PixelAddress(0, y);
            u8* to = PixelAddress(0, y);
            if (!from || !to) break;
            std::memcpy(to, from, rowBytes);
        }
    }
    name_ = source->name_;
    // The applied flag is copied too, so ApplyImageFilters on the copy does nothing for a list the
    // source had already applied.
    filters_ = source->filters_;
    return true;
}

bool ImageSurface::AttachAnimation(std::unique_ptr<SqzAnimation> animation) {
    if (!ready_ || bitsPerPixel_ != 32 || !animation) return false;
    StopAnimation();
    // The second buffer is of the same kind as the first. StopAnimation above already dropped any
    // earlier one, so on failure the surface is left with no animation.
    if (texture_) {
        texture2_ = g_textureProvider ? g_textureProvider->CreateTexture(width_, height_) : nullptr;
        if (!texture2_) return false;
    } else {
        secondPixels_ = NewHeapMemBlock(static_cast<u32>(totalBytes_));
        if (secondPixels_->empty()) {
            secondPixels_.reset();
            return false;
        }
    }
    flipCount_ = 0;
    lastScreenFrame_ = 0;
    sqz_ = std::move(animation);
    return true;
}

void ImageSurface::StopAnimation() {
    if (sqz_) {
        sqz_->Stop();
        sqz_.reset();
    }
    secondPixels_.reset();
    texture2_.reset();
    flipCount_ = 0;
}

u8* ImageSurface::BackBufferAddress(i32* pitch) const {
    if (!sqz_ || !ready_) return nullptr;
    if (texture_) {
        // The back buffer is whichever one is not shown; it stays locked until
        // EndBackBufferAccess.
        SurfaceTexture* back = ShowsSecondBuffer() ? texture_.get() : texture2_.get();
        if (!back) return nullptr;
        i32 lockPitch = 0;
        u8* base = back->Lock(&lockPitch);
        if (pitch) *pitch = lockPitch;
        return base;
    }
    const MemBlock* back = ShowsSecondBuffer() ? pixels_.get() : secondPixels_.get();
    if (pitch) *pitch = width_ * bytesPerPixel_;
    return back ? back->data() : nullptr;
}

void ImageSurface::EndBackBufferAccess() const {
    if (!sqz_ || !texture_) return;
    SurfaceTexture* back = ShowsSecondBuffer() ? texture_.get() : texture2_.get();
    if (back && back->IsLocked()) back->Unlock();
}

}  // namespace vosk
