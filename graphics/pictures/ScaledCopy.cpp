/*
 * Resamples 32-bit surfaces by building tables of source column and row positions and handing them
 * to Resample. Resample copies one 32-bit pixel per destination pixel, and it copies a whole
 * destination row with memcpy whenever that row's source row equals the one above. ScaledCopy uses
 * nearest-neighbour positions: BuildStepTable's advances, summed by NearestPositions. StretchBlit
 * and ZoomCopy use Bresenham positions from StretchPositions, ZoomCopy through
 * ZoomSamplePositions, which also centres them. RotateBlit instead walks fixed-point source
 * coordinates pixel by pixel. Every drawing path except ScaledCopy's same-size Blit first requires
 * both surfaces ready and 32 bits deep.
 */
#include "graphics/pictures/ScaledCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pixels/PixelOps.h"

namespace vosk {

namespace {

bool Drawable32(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32;
}

// Source positions of n nearest-neighbour samples: the running sums of the step table.
std::vector<i32> NearestPositions(i32 n, i32 sourceLength) {
    std::vector<i32> positions(static_cast<std::size_t>(n));
    BuildStepTable(positions, sourceLength);
    i32 at = 0;
    // The assignment turns each step into the running sum in place: 4 samples over 10 pixels give
    // steps 0, 2, 3, 2 and positions 0, 2, 5, 7.
    for (i32& p : positions) at = p += at;
    return positions;
}

// Source positions of a Bresenham enlargement from sourceLength to n samples.
std::vector<i32> StretchPositions(i32 n, i32 sourceLength) {
    // The error term starts at 1 - n and gains 2(sourceLength - 1) per sample; each time it
    // reaches zero the position moves on by one and the term loses 2(n - 1). Example n = 4,
    // sourceLength = 2: the term goes -1, 1 (advance, then -5), -3, -1, giving positions 0, 0, 1,
    // 1. i64 keeps the doubled lengths from overflowing, and a zero sourceLength never advances.
    std::vector<i32> positions(static_cast<std::size_t>(n));
    i64 e = 1 - i64{n};
    i32 at = 0;
    for (i32& p : positions) {
        p = at;
        e += 2 * (i64{sourceLength} - 1);
        if (e >= 0) {
            ++at;
            e -= 2 * (i64{n} - 1);
        }
    }
    return positions;
}

// Whether the row sampled for destination row i repeats the one before it.
template <typename Positions>
bool SameAsAbove(const Positions& rows, std::size_t i) {
    return i > 0 && rows[i] == rows[i - 1];
}

// Destination rows [firstRow, rows.size()) and columns [firstColumn, columns.size()) of the area
// at (left, top) from source columns and rows at the given positions; a row sampling the same
// source row as the one above is copied from it.
void Resample(ImageSurface* dst, const ImageSurface* src, i32 left, i32 top,
              const std::vector<i32>& columns, const std::vector<i32>& rows, i32 firstColumn,
              i32 firstRow, i32 srcLeft = 0, i32 srcTop = 0) {
    // Columns before firstColumn are never written: d starts at the first written pixel, while s
    // stays at the source origin because positions are relative to (srcLeft, srcTop).
    const i32 count = static_cast<i32>(columns.size()) - firstColumn;
    if (count <= 0 || firstRow >= static_cast<i32>(rows.size())) return;
    u8* d = dst->PixelAddress(left + firstColumn, top + firstRow);
    const u8* s = src->PixelAddress(srcLeft, srcTop);
    if (!d || !s) return;
    const std::ptrdiff_t dstPitch = dst->GetPitch(), srcPitch = src->GetPitch();
    const i32* cols = columns.data() + firstColumn;
    for (std::size_t i = firstRow; i < rows.size(); ++i, d += dstPitch) {
        // Only a row already written in this call is copied; the first written row is always
        // sampled, since the row above it lies outside the destination.
        if (static_cast<i32>(i) > firstRow && SameAsAbove(rows, i)) {
            // count * 4 bytes is one row of 32-bit pixels.
            std::memcpy(d, d - dstPitch, static_cast<std::size_t>(count) * 4);
            continue;
        }
        const u8* row = s + rows[i] * srcPitch;
        u32* out = reinterpret_cast<u32*>(d);
        for (i32 j = 0; j < count; ++j) out[j] = pixel::Load(row + 4 * cols[j]);
    }
}

}  // namespace

// Equal lengths get an exact identity table (0, then 1s) with no floating-point rounding.
// Otherwise step i is the difference of truncated positions: 3 samples over 7 pixels give ratio
// 2.333, positions 0, 2, 4 and steps 0, 2, 2. An empty span is left untouched.
void BuildStepTable(std::span<i32> steps, i32 sourceLength) {
    const std::size_t n = steps.size();
    if (n == 0) return;
    if (static_cast<std::size_t>(std::max(sourceLength, 0)) == n) {
        std::fill(steps.begin(), steps.end(), 1);
        steps[0] = 0;
        return;
    }
    const double ratio = static_cast<double>(sourceLength) / static_cast<double>(n);
    i32 previous = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const i32 p = static_cast<i32>(static_cast<double>(i) * ratio);
        steps[i] = p - previous;
        previous = p;
    }
}

void ScaledCopy(ImageSurface* dst, const ImageSurface* src, const Rect* rect) {
    if (!dst || !src) return;
    const i32 dw = dst->GetWidth(), dh = dst->GetHeight();
    Rect r{0, 0, dw, dh};
    // The rectangle's right and bottom are cut to the destination, while left and top may stay
    // negative.
    if (rect) r = {rect->left, rect->top, std::min(rect->right, dw), std::min(rect->bottom, dh)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    // The width and height are taken in 64 bits so extreme coordinates cannot overflow, then held
    // to the destination's size.
    const i32 w = static_cast<i32>(std::min<i64>(i64{r.right} - r.left, dw));
    const i32 h = static_cast<i32>(std::min<i64>(i64{r.bottom} - r.top, dh));
    const i32 sw = src->GetWidth(), sh = src->GetHeight();
    // This path runs before the 32-bit check, so it does not itself require 32-bit surfaces.
    if (w == sw && h == sh && r.left >= 0 && r.top >= 0) {
        Blit(dst, src, nullptr, r.left, r.top);
        return;
    }
    if (!Drawable32(dst) || !Drawable32(src)) return;
    // Columns and rows left of or above the destination are skipped, the scale kept.
    const i32 firstColumn = static_cast<i32>(std::clamp<i64>(-i64{r.left}, 0, w));
    // Example: left = -3 gives firstColumn 3, so the area's column 3 lands on destination x = 0
    // and still samples trunc(3 * sW / w).
    const i32 firstRow = static_cast<i32>(std::clamp<i64>(-i64{r.top}, 0, h));
    Resample(dst, src, r.left, r.top, NearestPositions(w, sw), NearestPositions(h, sh), firstColumn,
             firstRow);
}

void ScaledCopyIfAny(ImageSurface* dst, const ImageSurface* src) {
    if (src) ScaledCopy(dst, src, nullptr);
}

void RotateBlit(ImageSurface* dst, const ImageSurface* src, Point destPivot, Point sourcePivot,
                u32 fill, double angle) {
    if (!Drawable32(dst) || !Drawable32(src)) return;
    // An angle that is not a number has no sine: the picture is drawn unturned.
    if (!std::isfinite(angle)) angle = 0.0;
    // sin and cos are scaled by 1024 and truncated. At angle 0, c = 1024 and s = 0, so u = (i -
    // destPivot.x + sourcePivot.x) * 1024 and the picture is only shifted to align the pivots.
    const i64 s = static_cast<i64>(std::sin(angle) * 1024);
    const i64 c = static_cast<i64>(std::cos(angle) * 1024);
    const i32 dw = dst->GetWidth(), dh = dst->GetHeight();
    const i64 sw = src->GetWidth(), sh = src->GetHeight();
    u8* d = dst->PixelAddress(0, 0);
    const u8* base = src->PixelAddress(0, 0);
    if (!d || !base) return;
    const std::ptrdiff_t dstPitch = dst->GetPitch(), srcPitch = src->GetPitch();
    // Fixed-point source position of destination pixel (0, j), 10 fraction bits.
    i64 u0 = -i64{destPivot.x} * c + i64{destPivot.y} * s + i64{sourcePivot.x} * 1024;
    i64 v0 = -i64{destPivot.x} * s - i64{destPivot.y} * c + i64{sourcePivot.y} * 1024;
    // Each destination column adds (c, s) to the source position and each row adds (-s, c). Pixel
    // (i, j) thus samples ((i - dpx)c - (j - dpy)s, (i - dpx)s + (j - dpy)c) plus the source
    // pivot, all in 1024ths.
    for (i32 j = 0; j < dh; ++j, d += dstPitch, u0 -= s, v0 += c) {
        u32* out = reinterpret_cast<u32*>(d);
        i64 u = u0, v = v0;
        for (i32 i = 0; i < dw; ++i, u += c, v += s) {
            // The shift floors negative positions, so points just left of or above the source fall
            // outside and take fill.
            const i64 x = u >> 10, y = v >> 10;
            out[i] = (x >= 0 && x < sw && y >= 0 && y < sh)
                         ? pixel::Load(base + y * srcPitch + x * 4)
                         : fill;
        }
    }
}

void RotateScreenBlit(ImageSurface* screen, const ImageSurface* second, Point destPivot,
                      Point sourcePivot, double angle) {
    RotateBlit(screen, second, destPivot, sourcePivot, 0xff000000u, angle);
}

void StretchBlit(ImageSurface* dst, const ImageSurface* src, const Rect& dstRect,
                 const Rect& srcRect) {
    if (!Drawable32(dst) || !Drawable32(src)) return;
    // The destination rectangle must lie wholly inside the destination, else nothing is drawn.
    const Rect& D = dstRect;
    if (D.left < 0 || D.top < 0 || D.left >= D.right || D.top >= D.bottom ||
        D.right > dst->GetWidth() || D.bottom > dst->GetHeight())
        return;
    const i32 dw = D.right - D.left, dh = D.bottom - D.top;
    // Positions never decrease, so only the last column and row need checking against the source
    // below; the source rectangle's own right and bottom are never compared with the surface.
    const std::vector<i32> columns = StretchPositions(dw, srcRect.right - srcRect.left);
    const std::vector<i32> rows = StretchPositions(dh, srcRect.bottom - srcRect.top);
    // Every source pixel read must lie inside the source.
    if (srcRect.left < 0 || srcRect.top < 0 ||
        i64{srcRect.left} + columns.back() >= src->GetWidth() ||
        i64{srcRect.top} + rows.back() >= src->GetHeight())
        return;
    Resample(dst, src, D.left, D.top, columns, rows, 0, 0, srcRect.left, srcRect.top);
}

void ZoomCopy(ImageSurface* dst, const ImageSurface* src, double factor) {
    if (!Drawable32(dst) || !Drawable32(src)) return;
    // Catches NaN as well as factors of 1 or less; CopyFrom's result is not checked.
    if (!(factor > 1.0)) {
        (void)dst->CopyFrom(src);
        return;
    }
    std::vector<i32> columns, rows;
    if (!ZoomSamplePositions(src->GetWidth(), src->GetHeight(), dst->GetWidth(), dst->GetHeight(),
                             factor, columns, rows))
        return;
    Resample(dst, src, 0, 0, columns, rows, 0, 0);
}

// Example: a 640 x 480 source and destination at factor 2 give zw = 320 and left = 160, so each of
// source columns 160 to 479 is sampled twice. When w / factor is below 1, zw is 0 and every column
// samples the single column at left.
bool ZoomSamplePositions(i32 srcWidth, i32 srcHeight, i32 dstWidth, i32 dstHeight, double factor,
                         std::vector<i32>& columns, std::vector<i32>& rows) {
    if (srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1 || !(factor > 1.0))
        return false;
    // The centre of the common area, 1 / factor of it across, stretched over the destination.
    const i32 w = std::min(srcWidth, dstWidth), h = std::min(srcHeight, dstHeight);
    const i32 zw = static_cast<i32>(w / factor), zh = static_cast<i32>(h / factor);
    const i32 left = (w - zw) / 2, top = (h - zh) / 2;
    columns = StretchPositions(dstWidth, zw);
    rows = StretchPositions(dstHeight, zh);
    // On false, columns and rows already hold the positions before the offsets below are added.
    if (i64{left} + columns.back() >= srcWidth || i64{top} + rows.back() >= srcHeight) return false;
    for (i32& c : columns) c += left;
    for (i32& r : rows) r += top;
    return true;
}

}  // namespace vosk
