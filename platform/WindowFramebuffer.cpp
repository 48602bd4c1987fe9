/*
 * Keeps the picture and the overlay as 32-bit pixel arrays and writes them, scaled and blended,
 * into the window's SDL surface on the processor. Upload copies into picture_ and queues the
 * rectangle in pending_. Present redraws the whole destination when redrawAll_, the surface, its
 * size, the destination or the filter changed; otherwise it redraws only the window area that each
 * pending rectangle reaches through Reach. PrepareSampling precomputes, per destination column and
 * row, the texel to read and the weight of its neighbour. Draw reads those tables, so they must be
 * rebuilt whenever shown_ or the sizes change, which the whole-redraw path does.
 */
#include "platform/WindowFramebuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/VideoOutput.h"

namespace vosk {
namespace {

constexpr u32 kOpaque = 0xFF000000u;

// For each of `count` destination pixels over `size` texels: the first texel sampled and the
// weight (0..256) of the one after it. Linear sampling reads the texels around the pixel's
// centre, point sampling the one under it.
void Sampling(i32 size, i32 count, bool linear, std::vector<i32>* first, std::vector<i32>* weight) {
    // A count of zero or less gives empty tables; each entry pairs a texel index with a 0..256
    // weight for the texel after it.
    first->assign(static_cast<size_t>(std::max(count, 0)), 0);
    weight->assign(first->size(), 0);
    const double scale = static_cast<double>(size) / count;
    for (i32 i = 0; i < count; ++i) {
        // Example: 4 texels over 8 pixels gives scale 0.5. Pixel 3 has centre 1.75, so linear
        // sampling at 1.25 reads texel 1 with weight 64 of texel 2, and point sampling reads texel
        // 1.
        const double centre = (i + 0.5) * scale;
        i32 texel = 0, w = 0;
        if (!linear) {
            texel = static_cast<i32>(std::floor(centre));
        } else {
            const double at = centre - 0.5;
            texel = static_cast<i32>(std::floor(at));
            w = static_cast<i32>(std::lround((at - texel) * 256));
            // A weight that rounds up to a full 256 moves to the next texel with weight 0, so
            // weights stay below 256.
            if (w == 256) {
                ++texel;
                w = 0;
            }
            // Before the first texel's centre the edge texel is used alone.
            if (texel < 0) texel = w = 0;
        }
        // The last texel is clamped with weight 0 so Sample never reads past the end of a row or
        // column.
        if (texel >= size - 1) {
            texel = size - 1;
            w = 0;
        }
        (*first)[static_cast<size_t>(i)] = texel;
        (*weight)[static_cast<size_t>(i)] = w;
    }
}

u32 Mix(u32 a, u32 b, i32 w) {
    // Works per channel, alpha included: (a*(256-w) + b*w + 128) >> 8 rounds to nearest, so weight
    // 128 between 0x00 and 0xFF gives 0x80.
    if (w == 0) return a;
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const i32 ca = static_cast<i32>((a >> shift) & 0xFF), cb = static_cast<i32>((b >> shift) & 0xFF);
        out |= static_cast<u32>((ca * (256 - w) + cb * w + 128) >> 8) << shift;
    }
    return out;
}

// The texel of `pixels` (width `stride`) under a destination pixel.
u32 Sample(const std::vector<u32>& pixels, i32 stride, i32 column, i32 columnWeight, i32 row,
           i32 rowWeight) {
    const u32* top = pixels.data() + static_cast<size_t>(row) * stride + column;
    // A zero weight never touches the neighbour, so the clamped last column and row stay in
    // bounds.
    const u32 upper = Mix(top[0], columnWeight ? top[1] : top[0], columnWeight);
    if (rowWeight == 0) return upper;
    const u32* bottom = top + stride;
    return Mix(upper, Mix(bottom[0], columnWeight ? bottom[1] : bottom[0], columnWeight), rowWeight);
}

// The overlay's colour over the picture's by the overlay's alpha.
u32 Over(u32 overlay, u32 base) {
    // The result is always opaque. Alpha 0 leaves the base untouched and 255 gives the overlay
    // colour, since (o*255+127)/255 is o.
    const u32 a = overlay >> 24;
    if (a == 0) return base;
    u32 out = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
        const u32 o = (overlay >> shift) & 0xFF, b = (base >> shift) & 0xFF;
        out |= ((o * a + b * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

bool Writable(const SDL_Surface* s) {
    // Only 32-bit surfaces with red, green and blue in the same places as the picture's 0xAARRGGBB
    // words can take the pixels without conversion.
    return s && s->format && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u &&
           s->format->Gmask == 0xFF00u && s->format->Bmask == 0xFFu;
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

u32* Row(SDL_Surface* s, i32 y) {
    return reinterpret_cast<u32*>(static_cast<u8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
}

}  // namespace

WindowFramebuffer::WindowFramebuffer(SDL_Window* window) : window_(window) {}

bool WindowFramebuffer::Usable() {
    return Writable(SDL_GetWindowSurface(window_));
}

void WindowFramebuffer::EnsurePicture(i32 width, i32 height, bool* fresh) {
    *fresh = width != width_ || height != height_ || picture_.empty();
    if (!*fresh) return;
    width_ = width;
    height_ = height;
    // A new picture starts opaque black and forces a whole redraw; rectangles queued at the old
    // size are dropped.
    picture_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kOpaque);
    pending_.clear();
    redrawAll_ = true;
}

void WindowFramebuffer::Upload(const Rect& rect, const u8* pixels, i32 pitch) {
    for (i32 y = rect.top; y < rect.bottom; ++y) {
        // No bounds check here: VideoOutput::Upload has already checked the rectangle against the
        // picture size.
        std::memcpy(picture_.data() + static_cast<size_t>(y) * width_ + rect.left,
                    pixels + static_cast<size_t>(y - rect.top) * pitch,
                    static_cast<size_t>(rect.Width()) * 4);
    }
    pending_.push_back(rect);
}

void WindowFramebuffer::SetOverlay(const u8* pixels, i32 width, i32 height, i32 pitch) {
    // Any overlay change redraws every window pixel, since the overlay covers the whole
    // destination.
    redrawAll_ = true;
    if (!pixels || width <= 0 || height <= 0) {
        overlay_.clear();
        return;
    }
    overlay_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (i32 y = 0; y < height; ++y)
        std::memcpy(overlay_.data() + static_cast<size_t>(y) * width,
                    pixels + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * 4);
    overlayWidth_ = width;
    overlayHeight_ = height;
}

void WindowFramebuffer::PrepareSampling() {
    const i32 w = shown_.Width(), h = shown_.Height();
    // Column tables map the destination width onto the picture width, and row tables map height
    // onto height.
    Sampling(width_, w, linear_, &columns_, &columnWeights_);
    Sampling(height_, h, linear_, &rows_, &rowWeights_);
    // The overlay is always sampled linearly, as the menus were drawn for that.
    if (!overlay_.empty()) {
        Sampling(overlayWidth_, w, true, &overlayColumns_, &overlayColumnWeights_);
        Sampling(overlayHeight_, h, true, &overlayRows_, &overlayRowWeights_);
    }
}

Rect WindowFramebuffer::Reach(const Rect& picture) const {
    const i32 w = shown_.Width(), h = shown_.Height();
    const auto scale = [](i32 v, i32 to, i32 from) {
        // The 64-bit product keeps v*to from overflowing for large sizes.
        return static_cast<i32>(static_cast<i64>(v) * to / from);
    };
    // The rectangle widens by one texel on each side before scaling, and by one or two pixels
    // after, to catch the pixels whose linear sample mixes in an edge texel. Example: 100 wide
    // shown at 200, columns 10..20 give texels 9..21, pixels 18..42, widened to 17..44.
    const Rect local{scale(picture.left - 1, w, width_) - 1, scale(picture.top - 1, h, height_) - 1,
                     scale(picture.right + 1, w, width_) + 2, scale(picture.bottom + 1, h, height_) + 2};
    return Intersect({local.left + shown_.left, local.top + shown_.top, local.right + shown_.left,
                      local.bottom + shown_.top},
                     shown_);
}

void WindowFramebuffer::Draw(const Rect& area) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // Clipped to both the destination and the surface, so a destination larger than the surface
    // writes only rows and columns that exist.
    const Rect r = Intersect(Intersect(area, shown_), {0, 0, s->w, s->h});
    if (r.IsEmpty()) return;
    // At 1:1 size the picture is copied straight with alpha forced opaque, skipping the sampling
    // tables.
    const bool direct = shown_.Width() == width_ && shown_.Height() == height_;
    for (i32 y = r.top; y < r.bottom; ++y) {
        u32* out = Row(s, y);
        const size_t ry = static_cast<size_t>(y - shown_.top);
        if (direct) {
            const u32* in = picture_.data() + ry * width_ + (r.left - shown_.left);
            for (i32 x = r.left; x < r.right; ++x) out[x] = *in++ | kOpaque;
        } else {
            for (i32 x = r.left; x < r.right; ++x) {
                const size_t cx = static_cast<size_t>(x - shown_.left);
                out[x] = Sample(picture_, width_, columns_[cx], columnWeights_[cx], rows_[ry],
                                rowWeights_[ry]) |
                         kOpaque;
            }
        }
        if (overlay_.empty()) continue;
        // The overlay is blended over the finished picture pixel through its own tables from
        // PrepareSampling.
        for (i32 x = r.left; x < r.right; ++x) {
            const size_t cx = static_cast<size_t>(x - shown_.left);
            out[x] = Over(Sample(overlay_, overlayWidth_, overlayColumns_[cx],
                                 overlayColumnWeights_[cx], overlayRows_[ry], overlayRowWeights_[ry]),
                          out[x]);
        }
    }
}

bool WindowFramebuffer::Present(const Rect& destination, VideoFilter filter) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!Writable(s)) return false;
    const bool linear = filter == VideoFilter::Linear;
    // A change in any of these forces a full redraw, because the sampling tables and the black
    // bars depend on all of them.
    const bool whole = redrawAll_ || s != surface_ || s->w != surfaceWidth_ ||
                       s->h != surfaceHeight_ || destination != shown_ || linear != linear_;
    // An empty destination or no picture yet shows black. PresentBlack also sets redrawAll_, so
    // the next real present redraws everything.
    if (destination.IsEmpty() || picture_.empty()) return PresentBlack();
    std::vector<SDL_Rect> shownRects;
    if (whole) {
        surface_ = s;
        surfaceWidth_ = s->w;
        surfaceHeight_ = s->h;
        shown_ = destination;
        linear_ = linear;
        PrepareSampling();
        // The bars around the picture come from this black fill; Draw then paints only shown_.
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        Draw(shown_);
    } else {
        for (const Rect& p : pending_) {
            const Rect r = Reach(p);
            if (r.IsEmpty()) continue;
            Draw(r);
            shownRects.push_back({r.left, r.top, r.Width(), r.Height()});
        }
    }
    // Cleared on both paths: after a whole redraw the pending rectangles are already drawn.
    pending_.clear();
    redrawAll_ = false;
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    // Nothing uploaded since the last present means there is nothing to send.
    if (shownRects.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(window_, shownRects.data(),
                                        static_cast<int>(shownRects.size())) == 0;
}

bool WindowFramebuffer::PresentBlack() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!Writable(s)) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    redrawAll_ = true;
    return SDL_UpdateWindowSurface(window_) == 0;
}

bool WindowFramebuffer::ReadPixels(std::vector<u32>* pixels, i32* width, i32* height) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!pixels || !Writable(s)) return false;
    pixels->clear();
    pixels->reserve(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (i32 y = 0; y < s->h; ++y) {
        const u32* row = Row(s, y);
        // Each pixel is returned with alpha forced to 0xFF, whatever the surface holds in its top
        // byte.
        for (i32 x = 0; x < s->w; ++x) pixels->push_back(row[x] | kOpaque);
    }
    if (width) *width = s->w;
    if (height) *height = s->h;
    return true;
}

}  // namespace vosk
