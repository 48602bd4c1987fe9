/*
 * Draws one picture onto another: alpha blends at full or scaled opacity, an alpha test, a
 * maximum-opacity merge, a three-picture blend and a plain copy. The blends go through Draw. Draw
 * clips the source rectangle against both surfaces with ClipPlacement, lets a destination drawn on
 * the device blend there from the source's texture, and otherwise runs a routine of the active
 * PixelRoutines over both surfaces' pixel addresses. The blends need two ready 32-bit surfaces.
 * Blit copies between two surfaces of the same depth, clamping its rectangle itself and trying a
 * device copy first.
 */
#include "graphics/pictures/AlphaBlit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/DebugLog.h"
#include "graphics/pixels/ClipPlacement.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

// False for a null, unready or non-32-bit surface; every blend then draws nothing.
bool Drawable32(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32;
}

Rect WholeOf(const ImageSurface& s) {
    return {0, 0, s.GetWidth(), s.GetHeight()};
}

// A destination kept on the device whose owner asked for device drawing (directFill clear)
// takes the blend there, from the source's texture: true when it did.
bool BlendOnDevice(ImageSurface* dst, const ImageSurface* src, const Placement& p, int opacity) {
    // A false return sends the caller down the software path, so a missing texture on either side
    // still gets drawn.
    if (!dst->DrawnOnDevice()) return false;
    SurfaceTexture* to = dst->CurrentTexture();
    SurfaceTexture* from = src->CurrentTexture();
    const Rect part{p.source.x, p.source.y, p.source.x + p.width, p.source.y + p.height};
    return to && from && to->BlendFrom(*from, part, p.target.x, p.target.y, opacity);
}

// The same for a copy: true when the device copied `part` to (x, y).
bool CopyOnDevice(ImageSurface* dst, const ImageSurface* src, const Rect& part, i32 x, i32 y) {
    if (!dst->DrawnOnDevice()) return false;
    SurfaceTexture* to = dst->CurrentTexture();
    SurfaceTexture* from = src->CurrentTexture();
    return to && from && to->CopyFrom(*from, part, x, y);
}

// Rows of one depth cannot stand for another's: a greyscale PNG loads as a picture of 8 bits a
// pixel, and copying its rows where 32-bit rows are wanted would read past its end. The copy
// draws nothing, and the log tells the author which picture, once per picture.
void RefuseOtherDepth(const ImageSurface& src, const ImageSurface& dst) {
    if (!src.FirstRefusal()) return;
    const std::string& name = src.GetName();
    WriteDebugLog(
        "picture %s has %d bits a pixel and is not drawn where pictures of %d bits are "
        "(a greyscale PNG loads with 8)\n",
        name.empty() ? "(unnamed)" : name.c_str(), src.GetBitsPerPixel(), dst.GetBitsPerPixel());
}

enum class DevicePath { kNo, kBlend };

// Clips and runs one of the routines; returns the clipped point.
Point Draw(BinaryPixelRoutine PixelRoutines::*routine, ImageSurface* dst, const ImageSurface* src,
           const Rect* rect, Point at, int opacity = 255, DevicePath device = DevicePath::kNo) {
    if (!Drawable32(dst) || !Drawable32(src)) return at;
    const Placement p = ClipPlacement(rect ? *rect : WholeOf(*src), at, dst->GetWidth(),
                                      dst->GetHeight(), src->GetWidth(), src->GetHeight());
    // A fully clipped draw returns the clipped target without touching either surface.
    if (p.empty) return p.target;
    if (device == DevicePath::kBlend && BlendOnDevice(dst, src, p, opacity)) return p.target;
    u8* d = dst->PixelAddress(p.target.x, p.target.y);
    const u8* s = src->PixelAddress(p.source.x, p.source.y);
    // A null address from either surface draws nothing, though the clipped point is still
    // returned.
    if (d && s) {
        (ActivePixelRoutines().*routine)(d, dst->GetPitch(), s, src->GetPitch(), p.width, p.height,
                                         opacity);
    }
    return p.target;
}

// The sums are taken in 64 bits so a large width cannot wrap. The area must lie wholly inside the
// surface, with no clipping.
bool Holds(const ImageSurface* s, Point at, i64 width, i64 height) {
    return Drawable32(s) && at.x >= 0 && at.y >= 0 && at.x + width <= s->GetWidth() &&
           at.y + height <= s->GetHeight();
}

}  // namespace

void AlphaBlitOnto(ImageSurface* dst, const Rect& area, const ImageSurface* under, Point underAt,
                   const ImageSurface* over, Point overAt) {
    // Unlike the other blends, nothing is clipped here: if any of the three surfaces is too small
    // for the area at its own point, the whole draw is cancelled. For area {10, 20, 110, 70} the
    // routine runs on 50 rows of 100 pixels.
    const i64 width = i64{area.right} - area.left, height = i64{area.bottom} - area.top;
    if (width <= 0 || height <= 0 || !Holds(dst, {area.left, area.top}, width, height) ||
        !Holds(under, underAt, width, height) || !Holds(over, overAt, width, height))
        return;
    u8* d = dst->PixelAddress(area.left, area.top);
    const u8* u = under->PixelAddress(underAt.x, underAt.y);
    const u8* o = over->PixelAddress(overAt.x, overAt.y);
    if (!d || !u || !o) return;
    // The pitches are read after the addresses: a texture takes its pitch when it is locked.
    const std::ptrdiff_t dPitch = dst->GetPitch(), uPitch = under->GetPitch(),
                         oPitch = over->GetPitch();
    const OverRowRoutine row = ActivePixelRoutines().alphaOverOnto_8888_8888_8888;
    // The row routine takes the destination row first, then the over row, then the under row.
    for (i64 y = 0; y < height; ++y, d += dPitch, u += uPitch, o += oPitch)
        row(d, o, u, static_cast<i32>(width));
}

void AlphaBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at) {
    // A null point draws at (0, 0); a null rectangle draws the whole source.
    Draw(&PixelRoutines::alphaOver_8888_8888, dst, src, rect, at ? *at : Point{}, 255,
         DevicePath::kBlend);
}

void AlphaBlitKeepAlpha(ImageSurface* dst, const ImageSurface* src, const Rect* rect,
                        const Point* at) {
    Draw(&PixelRoutines::alphaOverKeepAlpha_8888_8888, dst, src, rect, at ? *at : Point{}, 255,
         DevicePath::kBlend);
}

void AlphaBlitIfAny(ImageSurface* dst, const ImageSurface* src, const Point* at) {
    if (!src) return;
    const Rect whole = WholeOf(*src);
    AlphaBlit(dst, src, &whole, at);
}

void AlphaBlitRectIfAny(ImageSurface* dst, const ImageSurface* src, const Point* at) {
    if (!src) return;
    const Rect whole = WholeOf(*src);
    AlphaBlitKeepAlpha(dst, src, &whole, at);
}

void BlitLayerScaled(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                     int opacity) {
    if (!src) return;
    // Opacity 255 and above, including a layer's initial 256, takes the unscaled blend. Below 1
    // nothing is drawn. Values 1..254 scale the source.
    if (opacity >= 255) {
        AlphaBlit(dst, src, rect, at);
        return;
    }
    if (opacity < 1) return;
    Draw(&PixelRoutines::alphaOverScaled_8888_8888, dst, src, rect, at ? *at : Point{}, opacity,
         DevicePath::kBlend);
}

void AlphaTestBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, Point& at) {
    // The caller's point is replaced by the clipped target, where the destination actually got the
    // pixels. No device path is tried.
    at = Draw(&PixelRoutines::alphaTest_8888_8888, dst, src, rect, at);
}

// Returns 0 when nothing can be drawn or everything is clipped away, and 1 when drawn. Opacity 0
// or less returns 1 at once, before the depth check, so it counts as drawn.
int OpacityBlitClipped(ImageSurface* dst, const ImageSurface* src, i32 x, i32 y, int opacity) {
    if (!src || !dst || !dst->IsReady()) return 0;
    if (opacity <= 0) return 1;
    if (!Drawable32(dst) || !Drawable32(src)) return 0;
    const Rect whole = WholeOf(*src);
    const Placement p =
        ClipPlacement(whole, {x, y}, dst->GetWidth(), dst->GetHeight(), whole.right, whole.bottom);
    if (p.empty) return 0;
    u8* d = dst->PixelAddress(p.target.x, p.target.y);
    const u8* s = src->PixelAddressInSurface(p.source.x, p.source.y);
    if (!d || !s) return 0;
    ActivePixelRoutines().maxOpacity_8888_8888(d, dst->GetPitch(), s, src->GetPitch(), p.width,
                                               p.height, opacity);
    return 1;
}

// Returns 0 for a null surface, an unready destination, a depth mismatch or a start point outside
// the destination, and 1 otherwise, including when nothing is copied. Negative x or y are refused,
// not clipped.
int Blit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, i32 x, i32 y) {
    if (!src || !dst || !dst->IsReady()) return 0;
    if (!src->IsReady()) return 1;  // an empty source: nothing to copy
    if (src->GetBitsPerPixel() != dst->GetBitsPerPixel()) {
        RefuseOtherDepth(*src, *dst);
        return 0;
    }
    if (x < 0 || y < 0 || x >= dst->GetWidth() || y >= dst->GetHeight()) return 0;
    Rect r = WholeOf(*src);
    // The rectangle is clamped to the source: left and top to 0 or more, right and bottom to the
    // source's size.
    if (rect) {
        r.left = std::max(rect->left, 0);
        r.top = std::max(rect->top, 0);
        r.right = std::min(rect->right, r.right);
        r.bottom = std::min(rect->bottom, r.bottom);
    }
    // Copies are cut at the destination's right and bottom edges: a 100 x 50 source at x = 1000 on
    // a 1024-wide destination copies 24 columns.
    const i64 width = std::min<i64>(i64{r.right} - r.left, dst->GetWidth() - x);
    const i64 height = std::min<i64>(i64{r.bottom} - r.top, dst->GetHeight() - y);
    if (width <= 0 || height <= 0) return 1;
    const Rect part{r.left, r.top, static_cast<i32>(r.left + width),
                    static_cast<i32>(r.top + height)};
    if (CopyOnDevice(dst, src, part, x, y)) return 1;
    u8* d = dst->PixelAddress(x, y);
    const u8* s = src->PixelAddress(r.left, r.top);
    if (!d || !s) return 1;
    const std::ptrdiff_t dstPitch = dst->GetPitch(), srcPitch = src->GetPitch();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * dst->GetBytesPerPixel();
    // When both pitches equal the row length, the rows are contiguous and one memmove copies them
    // all. memmove also allows source and destination to overlap.
    if (dstPitch == srcPitch && static_cast<std::size_t>(dstPitch) == rowBytes) {
        std::memmove(d, s, rowBytes * height);
        return 1;
    }
    for (i64 row = 0; row < height; ++row, d += dstPitch, s += srcPitch) {
        std::memmove(d, s, rowBytes);
    }
    return 1;
}

}  // namespace vosk
