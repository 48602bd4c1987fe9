// Blend modes 1 to 4, scalar layer: the blend tables, one pixel at a time. This is the reference
// the SIMD layers must match bit for bit.
#include "graphics/pixels/BlendTables.h"
#include "graphics/pixels/PixelOps.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk::scalar {

namespace {

// Opacities of 255 and more give the same table: keep the one built rather than rebuild it.
void UseOpacityTable(int opacity) {
    // BuildOpacityTable compares exact values, so 300 after 255 would refill the row with
    // identical contents; this check avoids that refill.
    if (opacity >= 255 && OpacityTableOpacity() >= 255) return;
    // Negative opacities become 0. Values above 255 pass through, and the table treats them as
    // 255.
    BuildOpacityTable(opacity < 0 ? 0 : opacity);
}

// Walks the rectangle and hands each pixel with a non-zero scaled alpha to fn(s, d, a).
template <typename PixelFn>
void ForEachPixel(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                  int width, int height, PixelFn fn) {
    // Holds the opacity that UseOpacityTable last set, so each mode calls UseOpacityTable before
    // this loop.
    const OpacityRow& opacity = OpacityTable();
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        for (int x = 0; x < width; ++x) {
            const u32 s = pixel::Load(src + 4 * x);
            const u32 a = opacity[pixel::Alpha(s)];
            // A zero scaled alpha leaves the destination pixel exactly as it was.
            if (a == 0) continue;
            pixel::Store(dst + 4 * x, fn(s, pixel::Load(dst + 4 * x), a));
        }
    }
}

template <typename ChannelFn>
u32 MapChannels(u32 s, u32 d, ChannelFn fn) {
    // Only the three low bytes are mapped; the destination alpha is copied.
    u32 out = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= static_cast<u32>(fn(pixel::Channel(s, shift), pixel::Channel(d, shift))) << shift;
    }
    return out;
}

void ScreenBlend_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                           int width, int height, int opacity) {
    UseOpacityTable(opacity);
    // Screen also needs the multiply table, which scales the source channel by a.
    BuildScreenMultiplyTables();
    const BlendTable& screen = ScreenTable();
    const BlendTable& multiply = MultiplyTable();
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, [&](u32 s, u32 d, u32 a) {
        // multiply[sc][a] is floor(sc * a / 255), and the screen row is picked by the destination
        // channel.
        return MapChannels(s, d, [&](u32 sc, u32 dc) { return screen[dc][multiply[sc][a]]; });
    });
}

void OverlayBlend_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                            std::ptrdiff_t srcPitch, int width, int height, int opacity) {
    UseOpacityTable(opacity);
    BuildScreenMultiplyTables();
    BuildOverlayTable();
    const BlendTable& overlay = OverlayTable();
    const BlendTable& multiply = MultiplyTable();
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, [&](u32 s, u32 d, u32 a) {
        return MapChannels(s, d, [&](u32 sc, u32 dc) { return overlay[dc][multiply[sc][a]]; });
    });
}

void MultiplyBlend_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                             std::ptrdiff_t srcPitch, int width, int height, int opacity) {
    UseOpacityTable(opacity);
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, [](u32 s, u32 d, u32 a) {
        return MapChannels(
            s, d, [a](u32 sc, u32 dc) { return sc * dc * a / 65025 + dc * (255 - a) / 255; });
    });
}

void AddBlend_8888_8888(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                        int width, int height, int opacity) {
    UseOpacityTable(opacity);
    ForEachPixel(dst, dstPitch, src, srcPitch, width, height, [](u32 s, u32 d, u32 a) {
        u32 out = MapChannels(s, d, [a](u32 sc, u32 dc) {
            const u32 v = dc + sc * a / 255;
            return v > 255 ? 255u : v;
        });
        // Unlike the other modes, Add raises the destination alpha by a, capped at 255.
        const u32 alpha = pixel::Alpha(d) + a;
        return (out & 0x00ffffffu) | ((alpha > 255 ? 255u : alpha) << 24);
    });
}

}  // namespace

void AddBlendRoutines(PixelRoutines& routines) {
    routines.screenBlend_8888_8888 = ScreenBlend_8888_8888;
    routines.overlayBlend_8888_8888 = OverlayBlend_8888_8888;
    routines.multiplyBlend_8888_8888 = MultiplyBlend_8888_8888;
    routines.addBlend_8888_8888 = AddBlend_8888_8888;
}

}  // namespace vosk::scalar
