// Alpha blits, scalar layer: one pixel at a time, straight from the formulas. This is the
// reference the SIMD layers must match bit for bit.
#include <array>

#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk::scalar {

namespace {

template <typename PixelFn>
void ForEachPixel(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                  int width, int height, PixelFn fn) {
    // Both pointers advance by their own byte pitch each row, so rows may carry padding. Each
    // pixel is 4 bytes, and fn receives (source, destination); its result replaces the destination
    // pixel.
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x) {
            pixel::Store(dst + 4 * x, fn(pixel::Load(src + 4 * x), pixel::Load(dst + 4 * x)));
        }
    }
}

// D + floor((S - D) * a / 256) on one byte, with floor toward minus infinity.
u32 Mix(u32 s, u32 d, u32 a) {
    const int product = (static_cast<int>(s) - static_cast<int>(d)) * static_cast<int>(a);
    // Integer division truncates toward zero, so a negative product is rounded down by hand. With
    // s 0, d 1 and a 1, the product is -1 and the quotient is -1, giving 0 where truncation would
    // leave 1. A weight of 255 does not reach s exactly: with s 255, d 0 and a 255 the result is
    // 254.
    const int quotient = product >= 0 ? product / 256 : -((-product + 255) / 256);
    return static_cast<u32>(static_cast<int>(d) + quotient);
}

u32 MixBytes(u32 s, u32 d, const std::array<u32, 4>& weights) {
    u32 out = 0;
    for (int i = 0; i < 4; ++i) {
        // weights[i] applies to byte i, so weights[3] controls the alpha byte.
        out |= Mix(pixel::Channel(s, 8 * i), pixel::Channel(d, 8 * i), weights[i]) << (8 * i);
    }
    return out;
}

u32 Over(u32 s, u32 d) {
    // The alpha byte is mixed with the same weight as the colours, so the destination alpha moves
    // toward the source alpha.
    const u32 a = pixel::Alpha(s);
    return MixBytes(s, d, {a, a, a, a});
}

void AlphaOver_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                         int width, int height, int) {
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, Over);
}

void AlphaOverOnto_8888_8888_8888(u8* out, const u8* over, const u8* under, i32 count) {
    // The result goes to a third row, and `under` is only read.
    for (i32 x = 0; x < count; ++x)
        pixel::Store(out + 4 * x, Over(pixel::Load(over + 4 * x), pixel::Load(under + 4 * x)));
}

void AlphaOverKeepAlpha_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                                  std::ptrdiff_t srcPitch, int width, int height, int) {
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, [](u32 s, u32 d) {
        const u32 a = pixel::Alpha(s);
        // A weight of 0 makes Mix return d, so the destination alpha byte stays unchanged.
        return MixBytes(s, d, {a, a, a, 0});
    });
}

// The alpha byte is weighted by 1 rather than a, so it drops by one where the source alpha is
// below the destination's and stays otherwise.
void AlphaOverScaled_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                               std::ptrdiff_t srcPitch, int width, int height, int opacity) {
    const int o = opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity);
    std::array<u32, 256> scaled{};
    // The table holds the truncated scaled alpha: with opacity 128, alpha 255 gives 128 and alpha
    // 1 gives 0.
    for (int i = 0; i < 256; ++i) scaled[i] = static_cast<u32>(i * o / 255);
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, [&](u32 s, u32 d) {
        const u32 a = scaled[pixel::Alpha(s)];
        return MixBytes(s, d, {a, a, a, 1});
    });
}

void AlphaTest_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                         int width, int height, int) {
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x) {
            const u32 s = pixel::Load(src + 4 * x);
            // Any source pixel with non-zero alpha overwrites the destination whole, without
            // blending.
            if (pixel::Alpha(s) != 0) pixel::Store(dst + 4 * x, s);
        }
    }
}

void MaxOpacity_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                          int width, int height, int opacity) {
    std::array<u32, 256> alphaByte{};
    for (int i = 0; i < 256; ++i) {
        // An opacity of 0 or less fills the table with zeros, so every pixel is skipped.
        const u32 v = opacity >= 255 ? i : (opacity <= 0 ? 0 : static_cast<u32>(i * opacity / 255));
        alphaByte[i] = v << 24;
    }
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x) {
            const u32 s = pixel::Load(src + 4 * x);
            const u32 v = alphaByte[pixel::Alpha(s)];
            if (v == 0) continue;
            const u32 candidate = (s & 0x00ffffffu) | v;
            // The comparison covers the whole word with alpha in the top byte, so a higher alpha
            // always wins. For example, candidate 0x81000000 replaces destination 0x80FFFFFF. At
            // equal alpha, the larger colour bits win.
            if (pixel::Load(dst + 4 * x) < candidate) pixel::Store(dst + 4 * x, candidate);
        }
    }
}

}  // namespace

// The same six routine fields are filled by the SSE2 and AVX2 layers.
void AddAlphaRoutines(PixelRoutines& routines) {
    routines.alphaOver_8888_8888 = AlphaOver_8888_8888;
    routines.alphaOverOnto_8888_8888_8888 = AlphaOverOnto_8888_8888_8888;
    routines.alphaOverKeepAlpha_8888_8888 = AlphaOverKeepAlpha_8888_8888;
    routines.alphaOverScaled_8888_8888 = AlphaOverScaled_8888_8888;
    routines.alphaTest_8888_8888 = AlphaTest_8888_8888;
    routines.maxOpacity_8888_8888 = MaxOpacity_8888_8888;
}

}  // namespace vosk::scalar
