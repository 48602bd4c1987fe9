#pragma once
// Copies that resample one 32-bit surface into another: nearest-neighbour scaling, rotation about
// two pivots, an enlarging stretch and a centred zoom. Pixels (alpha included) are copied, never
// blended.
#include <span>
#include <vector>

#include "core/Rect.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

// Nearest-neighbour advances for steps.size() samples over sourceLength pixels: the position
// reached after step i is trunc(i * sourceLength / n), the ratio taken once as a double.
void BuildStepTable(std::span<i32> steps, i32 sourceLength);

// Scales the whole source into the rectangle (null: the whole destination), which is cut at the
// destination's edges; destination pixel (left + j, top + i) takes source pixel
// (trunc(j * sW / w), trunc(i * sH / h)). At the source's own size this is a Blit.
void ScaledCopy(ImageSurface* dst, const ImageSurface* src, const Rect* rect);
void ScaledCopyIfAny(ImageSurface* dst, const ImageSurface* src);

// Rewrites every destination pixel from the source rotated by angle (radians) so that source
// point `sourcePivot` lands on `destPivot`; samples outside the source take `fill`.
void RotateBlit(ImageSurface* dst, const ImageSurface* src, Point destPivot, Point sourcePivot,
                u32 fill, double angle);

// RotateBlit of the second screen picture into the first with opaque black around it. The screen
// pictures belong to the shell, which passes them in.
void RotateScreenBlit(ImageSurface* screen, const ImageSurface* second, Point destPivot,
                      Point sourcePivot, double angle);

// Enlarges the source rectangle onto the destination rectangle (each destination column and row
// advances the source by at most one pixel; a larger source rectangle gives its first columns and
// rows). Nothing is drawn unless both rectangles lie inside their surfaces.
void StretchBlit(ImageSurface* dst, const ImageSurface* src, const Rect& dstRect,
                 const Rect& srcRect);

// Centred zoom of the source by `factor` over the whole destination; factor 1 or less makes the
// destination a copy of the source.
void ZoomCopy(ImageSurface* dst, const ImageSurface* src, double factor);

// Where ZoomCopy samples for a factor above 1, from a srcWidth x srcHeight source onto a
// dstWidth x dstHeight destination: destination pixel (x, y) takes source pixel (columns[x],
// rows[y]). False (nothing to sample) when a size is not positive or a sample would fall outside
// the source.
bool ZoomSamplePositions(i32 srcWidth, i32 srcHeight, i32 dstWidth, i32 dstHeight, double factor,
                         std::vector<i32>& columns, std::vector<i32>& rows);

}  // namespace vosk
