/*
 * Resamples a 32-bit picture to another size. The constructor works out each target column's and
 * row's near and far source samples once. Run clips the requested area to the target and chooses
 * column tables, and RunColumns hands each target row with its two source rows to the active
 * stretch routine, or copies the row above when those source rows repeat. StretchAverage2x2 builds
 * fresh tables for one call, and StretchedArea maps a source rectangle to the target pixels it can
 * reach.
 */
#include "graphics/pixels/SoftStretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

// True only when all four sizes are above zero.
bool Positive(i32 a, i32 b, i32 c, i32 d) {
    return a > 0 && b > 0 && c > 0 && d > 0;
}

}  // namespace

SoftStretch::SoftStretch(i32 sourceWidth, i32 sourceHeight, i32 targetWidth, i32 targetHeight)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      targetWidth_(targetWidth),
      targetHeight_(targetHeight) {
    // Sizes of zero or below leave the tables empty; Run applies the same test first, so they are
    // never read.
    if (!Positive(sourceWidth, sourceHeight, targetWidth, targetHeight)) return;
    columns_ = StretchColumns::For(
        StretchSamples::Stepped(0, targetWidth, sourceWidth, targetWidth), sourceWidth);
    rows_ = StretchSamples::Stepped(0, targetHeight, sourceHeight, targetHeight);
}

bool SoftStretch::Stretches(i32 sourceWidth, i32 sourceHeight, i32 targetWidth,
                            i32 targetHeight) const {
    return sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ &&
           targetWidth == targetWidth_ && targetHeight == targetHeight_;
}

void SoftStretch::Run(const u8* source, i32 sourcePitch, u8* target, i32 targetPitch,
                      const Rect& area) const {
    if (!source || !target || !Positive(sourceWidth_, sourceHeight_, targetWidth_, targetHeight_))
        return;
    // Clips the area to the target, so a negative left becomes 0 and the indexing from a.left and
    // a.top below stays inside the tables and the target.
    const Rect a{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, targetWidth_),
                 std::min(area.bottom, targetHeight_)};
    if (a.IsEmpty()) return;
    // The whole width can reuse the tables built at construction, whose blocks start at column 0.
    if (a.left == 0 && a.right == targetWidth_) {
        RunColumns(source, sourcePitch, target, targetPitch, a, columns_);
        return;
    }
    // A part of the width has blocks of its own.
    const StretchColumns part = StretchColumns::For(
        StretchSamples::Stepped(a.left, a.right, sourceWidth_, targetWidth_), sourceWidth_);
    RunColumns(source, sourcePitch, target, targetPitch, a, part);
}

void SoftStretch::RunColumns(const u8* source, i32 sourcePitch, u8* target, i32 targetPitch,
                             const Rect& a, const StretchColumns& columns) const {
    const auto stretch = ActivePixelRoutines().stretch_8888_8888;
    const auto sourceRow = [&](i32 y) { return source + static_cast<size_t>(y) * sourcePitch; };
    // One output row, four bytes for each column from a.left to a.right.
    const size_t rowBytes = 4 * static_cast<size_t>(columns.Count());
    const std::vector<i32>& near = rows_.near;
    const std::vector<i32>& far = rows_.far;
    for (i32 y = a.top; y < a.bottom; ++y) {
        const auto j = static_cast<size_t>(y);
        // rows_ spans the whole target height, so it is indexed by the absolute y; the y > a.top
        // test keeps the copy to a row already written in this call.
        u8* out = target + j * targetPitch + 4 * static_cast<size_t>(a.left);
        // An enlarged picture reads the same two source rows for several target rows in a row.
        if (y > a.top && near[j] == near[j - 1] && far[j] == far[j - 1])
            std::memcpy(out, out - targetPitch, rowBytes);
        else
            stretch(out, sourceRow(near[j]), sourceRow(far[j]), columns);
    }
}

void StretchAverage2x2(const u8* source, i32 sourcePitch, i32 sourceWidth, i32 sourceHeight,
                       u8* target, i32 targetPitch, i32 targetWidth, i32 targetHeight,
                       const Rect& area) {
    SoftStretch(sourceWidth, sourceHeight, targetWidth, targetHeight)
        .Run(source, sourcePitch, target, targetPitch, area);
}

Rect StretchedArea(const Rect& r, i32 sourceWidth, i32 sourceHeight, i32 targetWidth,
                   i32 targetHeight) {
    // An empty source gives an empty rectangle and avoids dividing by zero below.
    if (sourceWidth <= 0 || sourceHeight <= 0) return {};
    // A target pixel reads at most a step and a half of source: widen by a step, then a pixel
    // for the rounding of the fixed-point positions.
    const i64 stepX = (sourceWidth + targetWidth - 1) / std::max(targetWidth, 1) + 1;
    const i64 stepY = (sourceHeight + targetHeight - 1) / std::max(targetHeight, 1) + 1;
    // For a source 100 wide stretched to 50 and r.left 10, stepX is (100 + 49) / 50 + 1 = 3, so
    // left is (10 - 3) x 50 / 100 - 1 = 2.
    const i64 left = (static_cast<i64>(r.left) - stepX) * targetWidth / sourceWidth - 1;
    const i64 top = (static_cast<i64>(r.top) - stepY) * targetHeight / sourceHeight - 1;
    // With r.right 20 the right edge is 21 x 50 / 100 + 2 = 12.
    const i64 right = (static_cast<i64>(r.right) + 1) * targetWidth / sourceWidth + 2;
    const i64 bottom = (static_cast<i64>(r.bottom) + 1) * targetHeight / sourceHeight + 2;
    Rect out{static_cast<i32>(std::max<i64>(left, 0)), static_cast<i32>(std::max<i64>(top, 0)),
             static_cast<i32>(std::min<i64>(right, targetWidth)),
             static_cast<i32>(std::min<i64>(bottom, targetHeight))};
    if (out.IsEmpty()) return {};
    return out;
}

}  // namespace vosk
