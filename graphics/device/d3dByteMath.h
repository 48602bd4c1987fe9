#pragma once
// The byte arithmetic of the device's pixel pipeline, shared by the general pipeline and the
// specialised loops so that both round alike. Pixels are 0xAARRGGBB.
#include "core/Types.h"

namespace vosk {

inline u32 Ch(u32 pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}
inline u32 AlphaOf(u32 pixel) {
    return pixel >> 24;
}

// round(a * b / 255) for bytes.
inline u32 Mul(u32 a, u32 b) {
    const u32 x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}
// round(x / 255) for 0 <= x <= 2 * 255 * 255.
inline u32 Div255Round(u32 x) {
    return (x + 127) / 255;
}
// floor(x / 255) for 0 <= x <= 65535.
inline u32 Div255Floor(u32 x) {
    return (x * 0x8081u) >> 23;
}

// The overlay blend (d3dBlendOp::Overlay in d3dDevice.h) of source s over destination d with the
// blend factor's alpha as weight.
inline u32 OverlayPixel(u32 s, u32 d, u32 weight) {
    const u32 a = Div255Floor(AlphaOf(s) * weight);
    if (a == 0) return d;
    u32 out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const u32 m = Div255Floor(Ch(s, shift) * a), dc = Ch(d, shift);
        const u32 v = m < 128 ? (dc * m) >> 7 : 255 - (((255 - dc) * (511 - 2 * m)) >> 8);
        out |= v << shift;
    }
    return out;
}

}  // namespace vosk
