#pragma once
// Blend mode 0 and the alpha blits every scene, panel and effect draws with. Rectangles are
// source rectangles (null: the whole source), points destination positions (null: (0, 0)).
// Unless said otherwise both surfaces must be ready and 32 bits per pixel, the area is clipped
// to both surfaces (ClipPlacement), and nothing is drawn otherwise. A destination drawn on the
// device (ImageSurface::DrawnOnDevice) takes AlphaBlit, AlphaBlitKeepAlpha, BlitLayerScaled and
// Blit there, from the source's texture on the same device; the device rounds the blends'
// products to nearest where the processor's rows truncate.
#include "core/Rect.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

// Every byte, alpha included: D + floor((S - D) * S.alpha / 256).
void AlphaBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at);
// As AlphaBlit for the colours; the destination alpha is kept.
void AlphaBlitKeepAlpha(ImageSurface* dst, const ImageSurface* src, const Rect* rect,
                        const Point* at);
// AlphaBlit / AlphaBlitKeepAlpha of the whole source; nothing when the source is null.
void AlphaBlitIfAny(ImageSurface* dst, const ImageSurface* src, const Point* at);
void AlphaBlitRectIfAny(ImageSurface* dst, const ImageSurface* src, const Point* at);

// AlphaBlit of `over` onto a copy of `under`, in one pass: dst's `area` takes under's pixels from
// `underAt` with over's from `overAt` blitted onto them. Nothing is drawn unless the three
// rectangles lie inside their surfaces; dst must be neither source.
void AlphaBlitOnto(ImageSurface* dst, const Rect& area, const ImageSurface* under, Point underAt,
                   const ImageSurface* over, Point overAt);

// Opacity-scaled alpha blit: opacity 255 and more is AlphaBlit, below 1 draws nothing. Otherwise
// the colours become D + floor((S - D) * a / 256) with a = floor(S.alpha * opacity / 255), and the
// destination alpha drops by one where the source alpha is below it.
void BlitLayerScaled(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                     int opacity);

// Copies the source pixels whose alpha is not 0. `at` receives the clipped destination point.
void AlphaTestBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, Point& at);

// Draws the whole source at (x, y), keeping per pixel the larger of the destination and the
// source with its alpha scaled by opacity, compared as unsigned 32-bit values (so the more opaque
// pixel wins). 1 when drawn or nothing to draw (opacity 0 or below), 0 when refused or entirely
// outside the destination.
int OpacityBlitClipped(ImageSurface* dst, const ImageSurface* src, i32 x, i32 y, int opacity);

// Copies rows of bytes (any depth, equal on both sides) from the source rectangle (null: the
// whole source; otherwise cut to the source) to (x, y), cut at the destination's right and bottom
// edges. 0 when refused: no source, a destination not ready, different depths (logged once per
// source picture), a negative position or one outside the destination; else 1 (also when there
// is nothing to copy).
int Blit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, i32 x, i32 y);

}  // namespace vosk
