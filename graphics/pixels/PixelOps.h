#pragma once
// Per-pixel arithmetic of the blend and alpha routines, computed from formulas rather than the
// blend tables. The SIMD layers use these for the pixels before and after their vector bodies; the
// tests hold every result to the table-driven scalar layer.
#include <cstring>

#include "core/Types.h"

namespace vosk::pixel {

inline u32 Load(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(u8* p, u32 v) {
    std::memcpy(p, &v, 4);
}

inline u32 Channel(u32 pixel, int shift) {
    return (pixel >> shift) & 0xff;
}
inline u32 Alpha(u32 pixel) {
    return pixel >> 24;
}

// floor(x / 255) for 0 <= x <= 65535.
inline u32 Div255(u32 x) {
    return (x * 0x8081u) >> 23;
}

// The source alpha scaled by the opacity (0 to 255).
inline u32 ScaledAlpha(u32 alpha, int opacity) {
    return Div255(alpha * static_cast<u32>(opacity));
}

template <typename ChannelFn>
inline u32 MapColour(u32 s, u32 d, ChannelFn fn) {
    u32 out = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= fn(Channel(s, shift), Channel(d, shift)) << shift;
    }
    return out;
}

inline u32 Screen(u32 s, u32 d, int opacity) {
    const u32 a = ScaledAlpha(Alpha(s), opacity);
    if (a == 0) return d;
    return MapColour(s, d, [a](u32 sc, u32 dc) {
        const u32 m = Div255(sc * a);
        return 255 - Div255((255 - dc) * (255 - m));
    });
}

inline u32 Overlay(u32 s, u32 d, int opacity) {
    const u32 a = ScaledAlpha(Alpha(s), opacity);
    if (a == 0) return d;
    return MapColour(s, d, [a](u32 sc, u32 dc) {
        const u32 m = Div255(sc * a);
        return m < 128 ? (dc * m) >> 7 : 255 - (((255 - dc) * (511 - 2 * m)) >> 8);
    });
}

inline u32 Multiply(u32 s, u32 d, int opacity) {
    const u32 a = ScaledAlpha(Alpha(s), opacity);
    if (a == 0) return d;
    return MapColour(s, d,
                     [a](u32 sc, u32 dc) { return sc * dc * a / 65025 + Div255(dc * (255 - a)); });
}

inline u32 Add(u32 s, u32 d, int opacity) {
    const u32 a = ScaledAlpha(Alpha(s), opacity);
    if (a == 0) return d;
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const u32 add = shift == 24 ? a : Div255(Channel(s, shift) * a);
        const u32 v = Channel(d, shift) + add;
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// D + floor((S - D) * a / 256) on one byte, the product taken on signed values.
inline u32 Lerp256(u32 s, u32 d, u32 a) {
    const int diff = static_cast<int>(s) - static_cast<int>(d);
    return static_cast<u32>(static_cast<int>(d) + ((diff * static_cast<int>(a)) >> 8));
}

inline u32 AlphaOver(u32 s, u32 d) {
    const u32 a = Alpha(s);
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= Lerp256(Channel(s, shift), Channel(d, shift), a) << shift;
    }
    return out;
}

inline u32 AlphaOverKeepAlpha(u32 s, u32 d) {
    const u32 a = Alpha(s);
    u32 out = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= Lerp256(Channel(s, shift), Channel(d, shift), a) << shift;
    }
    return out;
}

inline u32 AlphaOverScaled(u32 s, u32 d, int opacity) {
    const u32 a = ScaledAlpha(Alpha(s), opacity);
    u32 out = Lerp256(Alpha(s), Alpha(d), 1) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= Lerp256(Channel(s, shift), Channel(d, shift), a) << shift;
    }
    return out;
}

inline u32 AlphaTest(u32 s, u32 d) {
    return Alpha(s) != 0 ? s : d;
}

inline u32 MaxOpacity(u32 s, u32 d, int opacity) {
    const u32 v = ScaledAlpha(Alpha(s), opacity);
    if (v == 0) return d;
    const u32 candidate = (s & 0x00ffffffu) | (v << 24);
    return candidate > d ? candidate : d;
}

}  // namespace vosk::pixel
