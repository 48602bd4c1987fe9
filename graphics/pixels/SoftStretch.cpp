#include "graphics/pixels/SoftStretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vosk {
namespace {

// Sample positions of target pixels [first, end) along one side: the pixel under the position
// and the one half a step further, both within the source.
void Samples(i32 first, i32 end, i32 sourceSize, i32 targetSize, std::vector<i32>& near,
             std::vector<i32>& far) {
    const u64 step = (static_cast<u64>(sourceSize) << 16) / static_cast<u64>(targetSize);
    near.resize(static_cast<size_t>(end - first));
    far.resize(near.size());
    for (i32 t = first; t < end; ++t) {
        const u64 position = static_cast<u64>(t) * step;
        const i32 a = static_cast<i32>(std::min<u64>(position >> 16, sourceSize - 1));
        const i32 b = static_cast<i32>(std::min<u64>((position + step / 2) >> 16, sourceSize - 1));
        near[static_cast<size_t>(t - first)] = a;
        far[static_cast<size_t>(t - first)] = b;
    }
}

inline u32 Load(const u8* row, i32 x) {
    u32 v;
    std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
    return v;
}

}  // namespace

void StretchAverage2x2(const u8* source, i32 sourcePitch, i32 sourceWidth, i32 sourceHeight,
                       u8* target, i32 targetPitch, i32 targetWidth, i32 targetHeight,
                       const Rect& area) {
    if (!source || !target || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 ||
        targetHeight <= 0)
        return;
    const Rect a{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, targetWidth),
                 std::min(area.bottom, targetHeight)};
    if (a.IsEmpty()) return;
    std::vector<i32> x0, x1, y0, y1;
    Samples(a.left, a.right, sourceWidth, targetWidth, x0, x1);
    Samples(a.top, a.bottom, sourceHeight, targetHeight, y0, y1);
    for (i32 ty = a.top; ty < a.bottom; ++ty) {
        const size_t j = static_cast<size_t>(ty - a.top);
        const u8* upper = source + static_cast<size_t>(y0[j]) * sourcePitch;
        const u8* lower = source + static_cast<size_t>(y1[j]) * sourcePitch;
        u8* out = target + static_cast<size_t>(ty) * targetPitch + 4 * static_cast<size_t>(a.left);
        for (size_t i = 0; i < x0.size(); ++i) {
            const u32 p = Load(upper, x0[i]), q = Load(upper, x1[i]);
            const u32 r = Load(lower, x0[i]), s = Load(lower, x1[i]);
            // Red and blue in one word, green in another: no lane overflows with 4 addends.
            const u32 rb = ((p & 0xFF00FF) + (q & 0xFF00FF) + (r & 0xFF00FF) + (s & 0xFF00FF)) >> 2;
            const u32 g = ((p & 0xFF00) + (q & 0xFF00) + (r & 0xFF00) + (s & 0xFF00)) >> 2;
            const u32 v = 0xFF000000u | (rb & 0xFF00FF) | (g & 0xFF00);
            std::memcpy(out + 4 * i, &v, 4);
        }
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
