/*
 * Draws the four blend modes. Each public function first builds the lookup tables its mode reads.
 * BlendBlit then checks both surfaces and clips the source rectangle against both. It resolves the
 * first pixel on each side and calls one routine of the active PixelRoutines set through a member
 * pointer, passing both pitches, the clipped size and the opacity.
 */
#include "graphics/pictures/BlendBlit.h"

#include <algorithm>

#include "graphics/pixels/BlendTables.h"
#include "graphics/pixels/ClipPlacement.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

bool Drawable32(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32;
}

// The routine is chosen by member pointer and looked up on ActivePixelRoutines() at call time, so
// all four modes share one check-and-clip path.
void BlendBlit(BinaryPixelRoutine PixelRoutines::*routine, ImageSurface* dst,
               const ImageSurface* src, const Rect* rect, const Point* at, int opacity) {
    if (!Drawable32(dst) || !Drawable32(src)) return;
    const i32 dw = dst->GetWidth(), dh = dst->GetHeight();
    const i32 sw = src->GetWidth(), sh = src->GetHeight();
    // A 640x480 source drawn onto an 800x600 destination defaults to the rectangle (0, 0, 640,
    // 480).
    const Rect whole{0, 0, std::min(dw, sw), std::min(dh, sh)};
    const Placement p = ClipPlacement(rect ? *rect : whole, at ? *at : Point{}, dw, dh, sw, sh);
    if (p.empty) return;
    u8* d = dst->PixelAddress(p.target.x, p.target.y);
    const u8* s = src->PixelAddress(p.source.x, p.source.y);
    if (!d || !s) return;
    (ActivePixelRoutines().*routine)(d, dst->GetPitch(), s, src->GetPitch(), p.width, p.height,
                                     opacity);
}

}  // namespace

// The tables are requested before the surfaces are looked at, as every blend draw does.

void ScreenBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                     int opacity) {
    BuildOpacityTable(opacity);
    BuildScreenMultiplyTables();
    BlendBlit(&PixelRoutines::screenBlend_8888_8888, dst, src, rect, at, opacity);
}

// Overlay scales the source by the multiply table too, so it builds that table as well.
void OverlayBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                      int opacity) {
    BuildOpacityTable(opacity);
    BuildScreenMultiplyTables();
    BuildOverlayTable();
    BlendBlit(&PixelRoutines::overlayBlend_8888_8888, dst, src, rect, at, opacity);
}

void MultiplyBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect,
                       const Point* at, int opacity) {
    // The table is built for opacity capped at 255, so 256 builds the same table as 255.
    BuildOpacityTable(std::min(opacity, 255));
    BlendBlit(&PixelRoutines::multiplyBlend_8888_8888, dst, src, rect, at, opacity);
}

void AddBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                  int opacity) {
    BuildOpacityTable(std::min(opacity, 255));
    BlendBlit(&PixelRoutines::addBlend_8888_8888, dst, src, rect, at, opacity);
}

}  // namespace vosk
