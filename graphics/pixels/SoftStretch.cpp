#include "graphics/pixels/SoftStretch.h"

#include <algorithm>
#include <cstring>

#include "graphics/pixels/PixelRoutines.h"
#include "graphics/pixels/StretchColumns.h"

namespace vosk {

void StretchAverage2x2(const u8* source, i32 sourcePitch, i32 sourceWidth, i32 sourceHeight,
                       u8* target, i32 targetPitch, i32 targetWidth, i32 targetHeight,
                       const Rect& area) {
    if (!source || !target || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 ||
        targetHeight <= 0)
        return;
    const Rect a{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, targetWidth),
                 std::min(area.bottom, targetHeight)};
    if (a.IsEmpty()) return;
    const StretchColumns columns = StretchColumns::For(
        StretchSamples::Stepped(a.left, a.right, sourceWidth, targetWidth), sourceWidth);
    const StretchSamples rows =
        StretchSamples::Stepped(a.top, a.bottom, sourceHeight, targetHeight);
    const auto stretch = ActivePixelRoutines().stretch_8888_8888;
    const auto sourceRow = [&](i32 y) { return source + static_cast<size_t>(y) * sourcePitch; };
    const size_t rowBytes = 4 * static_cast<size_t>(columns.Count());
    const u8* previous = nullptr;
    for (i32 ty = a.top; ty < a.bottom; ++ty) {
        const size_t j = static_cast<size_t>(ty - a.top);
        u8* out = target + static_cast<size_t>(ty) * targetPitch + 4 * static_cast<size_t>(a.left);
        // An enlarged picture reads the same two source rows for several target rows in a row.
        if (previous && rows.near[j] == rows.near[j - 1] && rows.far[j] == rows.far[j - 1])
            std::memcpy(out, previous, rowBytes);
        else
            stretch(out, sourceRow(rows.near[j]), sourceRow(rows.far[j]), columns);
        previous = out;
    }
}

Rect StretchedArea(const Rect& r, i32 sourceWidth, i32 sourceHeight, i32 targetWidth,
                   i32 targetHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0) return {};
    // A target pixel reads at most a step and a half of source: widen by a step, then a pixel
    // for the rounding of the fixed-point positions.
    const i64 stepX = (sourceWidth + targetWidth - 1) / std::max(targetWidth, 1) + 1;
    const i64 stepY = (sourceHeight + targetHeight - 1) / std::max(targetHeight, 1) + 1;
    const i64 left = (static_cast<i64>(r.left) - stepX) * targetWidth / sourceWidth - 1;
    const i64 top = (static_cast<i64>(r.top) - stepY) * targetHeight / sourceHeight - 1;
    const i64 right = (static_cast<i64>(r.right) + 1) * targetWidth / sourceWidth + 2;
    const i64 bottom = (static_cast<i64>(r.bottom) + 1) * targetHeight / sourceHeight + 2;
    Rect out{static_cast<i32>(std::max<i64>(left, 0)), static_cast<i32>(std::max<i64>(top, 0)),
             static_cast<i32>(std::min<i64>(right, targetWidth)),
             static_cast<i32>(std::min<i64>(bottom, targetHeight))};
    if (out.IsEmpty()) return {};
    return out;
}

}  // namespace vosk
