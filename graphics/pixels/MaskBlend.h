#pragma once
// Blending glyph masks onto 32-bit pixels: the alpha blit's D + floor((S - D) * a / 256) on all
// four bytes, with S = a << 24 | colour. Written as (D * (256 - a) + S * a) >> 8, which is the
// same number with nothing negative, so bytes can share a multiply.
#include "core/Types.h"

namespace vosk {

// `colour` is 0x00RRGGBB; a is 0 to 255.
inline u32 BlendMaskPixel(u32 colour, u32 a, u32 d) {
    const u32 s = a << 24 | colour;
    const u32 keep = 256 - a;
    const u32 redBlue = ((d & 0x00FF00FFu) * keep + (s & 0x00FF00FFu) * a) >> 8;
    const u32 alphaGreen = ((d >> 8) & 0x00FF00FFu) * keep + ((s >> 8) & 0x00FF00FFu) * a;
    return (redBlue & 0x00FF00FFu) | (alphaGreen & 0xFF00FF00u);
}

// One row through the active layer of the pixel routines (PixelRoutines::maskBlend_8_8888).
void BlendMaskRow(u8* dst, const u8* mask, i32 count, u32 colour);

}  // namespace vosk
