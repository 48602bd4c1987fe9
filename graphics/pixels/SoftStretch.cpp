#include "graphics/pixels/SoftStretch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "graphics/pixels/PixelRoutines.h"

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

// The horizontal sums of the source rows the target rows need, two rows at a time: target rows
// walk down the source, so a row is summed once for all the target rows that read it.
class RowSums {
  public:
    RowSums(const u8* source, i32 pitch, i32 width, const std::vector<i32>& near,
            const std::vector<i32>& far)
        : source_(source), pitch_(pitch), width_(width), near_(near), far_(far) {
        for (Slot& slot : slots_) slot.sums.resize(near.size());
    }

    // The sums of source row `y`, keeping those of row `keep` if held.
    const u64* Get(i32 y, i32 keep) {
        for (Slot& slot : slots_)
            if (slot.row == y) return slot.sums.data();
        Slot& slot = slots_[0].row == keep ? slots_[1] : slots_[0];
        ActivePixelRoutines().stretchPairs_8888_16161616(
            slot.sums.data(), source_ + static_cast<size_t>(y) * pitch_, width_, near_.data(),
            far_.data(), static_cast<i32>(near_.size()));
        slot.row = y;
        return slot.sums.data();
    }

  private:
    struct Slot {
        i32 row = -1;
        std::vector<u64> sums;
    };
    const u8* source_;
    i32 pitch_;
    i32 width_;
    const std::vector<i32>& near_;
    const std::vector<i32>& far_;
    std::array<Slot, 2> slots_;
};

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
    RowSums sums(source, sourcePitch, sourceWidth, x0, x1);
    const auto average = ActivePixelRoutines().stretchAverage_16161616_8888;
    const size_t rowBytes = 4 * x0.size();
    const u8* previous = nullptr;
    for (i32 ty = a.top; ty < a.bottom; ++ty) {
        const size_t j = static_cast<size_t>(ty - a.top);
        u8* out = target + static_cast<size_t>(ty) * targetPitch + 4 * static_cast<size_t>(a.left);
        // An enlarged picture reads the same two source rows for several target rows in a row.
        if (previous && y0[j] == y0[j - 1] && y1[j] == y1[j - 1]) {
            std::memcpy(out, previous, rowBytes);
        } else {
            const u64* upper = sums.Get(y0[j], y1[j]);
            const u64* lower = sums.Get(y1[j], y0[j]);
            average(out, upper, lower, static_cast<i32>(x0.size()));
        }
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
