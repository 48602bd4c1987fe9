#pragma once
// Blend modes 1 (screen), 2 (overlay), 3 (multiply) and 4 (additive) of the software compositor:
// the source rectangle drawn at the destination point, each source alpha scaled by the layer
// opacity (0 to 256; 255 and more leave it as it is). A null rectangle means
// (0, 0, min of the widths, min of the heights), a null point (0, 0). Both surfaces must be ready
// and 32 bits per pixel; otherwise, or when clipping leaves nothing, nothing is drawn.
#include "core/Rect.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

void ScreenBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                     int opacity);
void OverlayBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                      int opacity);
void MultiplyBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect,
                       const Point* at, int opacity);
void AddBlendBlit(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at,
                  int opacity);

}  // namespace vosk
