/*
 * Adjusts 32-bit surfaces in place, reading and writing each pixel as one 32-bit value with alpha
 * in the top byte. Every adjustment walks the shown pixels through ForEachRow. The two tints share
 * TintRows, which builds one tone column and combines that row's colour with the three colour
 * bytes of every pixel whose alpha is not 0, through a per-channel function.
 */
#include "graphics/pictures/ImageAdjust.h"

#include <algorithm>
#include <array>
#include <vector>

#include "graphics/pixels/PixelOps.h"

namespace vosk {

namespace {

bool Drawable32(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32;
}

// Calls fn(row, y) for each of the first `height` rows of the surface's shown pixels, as 32-bit
// values.
template <typename RowFn>
void ForEachRow(ImageSurface* surface, i32 height, RowFn fn) {
    // Rows are stepped from the top-left pixel by the pitch, so a null first address skips the
    // whole surface.
    u8* row = surface->PixelAddress(0, 0);
    if (!row) return;
    const std::ptrdiff_t pitch = surface->GetPitch();
    for (i32 y = 0; y < height; ++y, row += pitch) fn(reinterpret_cast<u32*>(row), y);
}

u32 ClampByte(i64 v) {
    return static_cast<u32>(std::clamp<i64>(v, 0, 255));
}

// The tone picture's first column, extended upward to the destination's height.
std::vector<u32> ToneColumn(const ImageSurface& tone, i32 height) {
    const i32 toneHeight = tone.GetHeight();
    std::vector<u32> column(static_cast<std::size_t>(std::max(toneHeight, height)));
    // A 100-row tone for a 480-row destination gives a 480-entry column with offset 380. Entries 0
    // to 379 repeat the tone's top colour and 380 to 479 are its rows 0 to 99. A taller tone gives
    // offset 0.
    const i32 offset = static_cast<i32>(column.size()) - toneHeight;
    const u32 top = 0xff000000u | (tone.GetPixel(0, 0) & 0x00ffffffu);
    std::fill(column.begin(), column.begin() + offset, top);
    for (i32 y = 0; y < toneHeight; ++y) column[offset + y] = tone.GetPixel(0, y);
    return column;
}

template <typename ChannelFn>
bool TintRows(ImageSurface* dst, const ImageSurface* tone, int screenTop, ChannelFn channel) {
    if (!Drawable32(dst) || !Drawable32(tone)) return false;
    const i32 width = dst->GetWidth(), height = dst->GetHeight();
    const std::vector<u32> column = ToneColumn(*tone, height);
    const i64 columnHeight = static_cast<i64>(column.size());
    // With a negative screenTop the last destination row meets the last column entry: a 600-entry
    // column and 480 rows start at 120, so row 479 reads entry 599.
    const i64 start = screenTop < 0 ? columnHeight - height
                                    : columnHeight + screenTop - ImageSurface::kScreenHeight;
    ForEachRow(dst, height, [&](u32* row, i32 y) {
        const u32 c =
            column[static_cast<std::size_t>(std::clamp<i64>(start + y, 0, columnHeight - 1))];
        for (i32 x = 0; x < width; ++x) {
            const u32 d = row[x];
            if (pixel::Alpha(d) == 0) continue;
            // The destination alpha is carried over, and only the three colour bytes go through
            // the channel function, so the tone's alpha is never read.
            u32 out = d & 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                out |= channel(pixel::Channel(c, shift), pixel::Channel(d, shift)) << shift;
            }
            row[x] = out;
        }
    });
    return true;
}

}  // namespace

void HalveBrightness(ImageSurface* surface) {
    if (!Drawable32(surface)) return;
    ForEachRow(surface, surface->GetHeight(), [&](u32* row, i32) {
        for (i32 x = 0, w = surface->GetWidth(); x < w; ++x) {
            // Shifting the whole value right moves each channel's low bit into the byte below; the
            // mask drops those bits and the old alpha, which is put back from the original. For
            // example, 0xFF80FF01 becomes 0xFF407F00.
            row[x] = (row[x] & 0xff000000u) | ((row[x] >> 1) & 0x007f7f7fu);
        }
    });
}

void AverageWith(ImageSurface* surface, const ImageSurface* other) {
    if (!Drawable32(surface) || !Drawable32(other)) return;
    const i32 width = std::min(surface->GetWidth(), other->GetWidth());
    const i32 height = std::min(surface->GetHeight(), other->GetHeight());
    const u8* q = other->PixelAddress(0, 0);
    if (!q) return;
    const std::ptrdiff_t otherPitch = other->GetPitch();
    ForEachRow(surface, height, [&](u32* row, i32 y) {
        const u8* qrow = q + y * otherPitch;
        for (i32 x = 0; x < width; ++x) {
            const u32 p = row[x], o = pixel::Load(qrow + 4 * x);
            // Per byte this is floor((p + o) / 2) with no carry between bytes: masking the low
            // bits before halving keeps each byte's lost bit out of its neighbour. For bytes 3 and
            // 6: (5 & 0xfe) / 2 + 2 = 4.
            row[x] = ((p ^ o) & 0xfefefefeu) / 2 + (p & o);
        }
    });
}

bool AdjustSaturation(ImageSurface* surface, int saturation, int brightness) {
    if (!Drawable32(surface)) return false;
    const i64 v = std::clamp<i64>(i64{saturation} + 100, 0, 200);
    // Fixed point with 65536 as 1: k weights the channel itself and m the grey value. Saturation
    // -100 gives k = 0 (pure grey), 0 gives k = 65536 (unchanged), and 100 gives k = 131072 with m
    // = -65536.
    const i64 k = v * 65536 / 100;
    const i64 m = 65536 - k;
    const i64 cr = (m * 19595) >> 16, cg = (m * 38470) >> 16, cb = (m * 7471) >> 16;
    // Widened: the brightness is not bounded, and the sums must not overflow.
    const i64 e = i64{brightness} * 256;
    // own[i] = i times the channel's own coefficient, from[i] times the others'.
    std::array<std::array<i64, 256>, 6> t{};
    const i64 coefficients[6] = {cr + e + k, cr + e, cg + e + k, cg + e, cb + e + k, cb + e};
    for (int n = 0; n < 6; ++n) {
        for (int i = 0; i < 256; ++i) t[n][i] = i * coefficients[n];
    }
    const auto &redOwn = t[0], &red = t[1], &greenOwn = t[2], &green = t[3], &blueOwn = t[4],
               &blue = t[5];
    ForEachRow(surface, surface->GetHeight(), [&](u32* row, i32) {
        for (i32 x = 0, w = surface->GetWidth(); x < w; ++x) {
            const u32 p = row[x];
            if (pixel::Alpha(p) == 0) continue;
            const u32 r = pixel::Channel(p, 16), g = pixel::Channel(p, 8), b = pixel::Channel(p, 0);
            // Shifting by 16 leaves fixed point. A positive saturation or a nonzero brightness can
            // push the sum outside 0 to 255, hence ClampByte.
            const u32 r2 = ClampByte((redOwn[r] + green[g] + blue[b]) >> 16);
            const u32 g2 = ClampByte((red[r] + greenOwn[g] + blue[b]) >> 16);
            const u32 b2 = ClampByte((red[r] + green[g] + blueOwn[b]) >> 16);
            row[x] = (p & 0xff000000u) | (r2 << 16) | (g2 << 8) | b2;
        }
    });
    return true;
}

bool ScreenTintRows(ImageSurface* dst, const ImageSurface* tone, int screenTop) {
    return TintRows(dst, tone, screenTop,
                    [](u32 c, u32 d) { return 254 - (((255 - c) * (255 - d)) >> 8); });
}

bool OverlayTintRows(ImageSurface* dst, const ImageSurface* tone, int screenTop) {
    return TintRows(dst, tone, screenTop, [](u32 c, u32 d) {
        // (x + 255) >> 8 rounds x / 256 up: c = 128, D = 64 gives 2 * 32 = 64.
        if (d < 128) return std::min(255u, 2 * ((c * d + 255) >> 8));
        return 255 - std::min(255u, 2 * (((255 - c) * (255 - d) + 255) >> 8));
    });
}

}  // namespace vosk
