#pragma once
// In-place adjustments of 32-bit surfaces. Alpha is kept unless said otherwise; surfaces that are
// not ready or not 32 bits per pixel are left alone.
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

// Blue, green and red halved (fraction dropped).
void HalveBrightness(ImageSurface* surface);

// Over the common area from the top-left corner, every byte (alpha included) becomes
// floor((p + q) / 2) of the surface's p and the other's q.
void AverageWith(ImageSurface* surface, const ImageSurface* other);

// Each colour channel becomes k of itself and 1 - k of the grey value (k = (saturation + 100) /
// 100, saturation clamped to -100 .. 100), plus brightness * (R + G + B) / 256, clamped to
// 0 .. 255; transparent pixels are skipped. False when the surface is not ready (or not 32-bit).
bool AdjustSaturation(ImageSurface* surface, int saturation, int brightness);

// Tints lit row by row from a tone picture, whose first column gives one colour c per row: row y
// of the destination takes the tone's row (tone height + screenTop - screen height) + y, or, for
// a negative screenTop, the rows with the bottoms aligned. A tone shorter than the destination is
// extended upward with its top colour; rows beyond the tone use its nearest row. Transparent
// destination pixels are skipped. False when either surface is null, not ready or not 32-bit.
//
// Screen tint, per channel: 254 - floor((255 - c) * (255 - D) / 256).
bool ScreenTintRows(ImageSurface* dst, const ImageSurface* tone, int screenTop);
// Overlay tint: D < 128: min(255, 2 floor((c D + 255) / 256)); else
// 255 - min(255, 2 floor(((255 - c)(255 - D) + 255) / 256)).
bool OverlayTintRows(ImageSurface* dst, const ImageSurface* tone, int screenTop);

}  // namespace vosk
