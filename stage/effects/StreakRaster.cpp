#include "stage/effects/StreakRaster.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {

namespace {
// Rows drawn together: few enough to stay in the cache, many enough that each line's loop
// runs a while.
constexpr i32 kBandRows = 16;
}  // namespace

StreakRaster::Walk::Walk(const RasterLine& line, i32 lineIndex)
    : index(lineIndex), x(line.x), y(line.y), colour(line.colour) {
    const bool steep = line.dy > line.dx;
    const i32 longer = steep ? line.dy : line.dx;
    const i32 shorter = steep ? line.dx : line.dy;
    stepsLeft = longer + 1;
    error = -longer;
    twiceShorter = 2 * shorter;
    twiceLonger = 2 * longer;
    alongX = steep ? 0 : 1;
    alongY = steep ? 1 : 0;
    acrossX = 1 - alongX;
    acrossY = 1 - alongY;
}

void StreakRaster::ClearChunks(u32* row, i32 width, u64 chunks) const {
    constexpr i32 kChunkOfScreen = 16;
    if (chunk_ == kChunkOfScreen && width == 64 * kChunkOfScreen) {
        // A fixed size lets the compiler clear each chunk with a few wide stores in line.
        for (; chunks; chunks &= chunks - 1)
            std::memset(row + std::countr_zero(chunks) * kChunkOfScreen, 0, kChunkOfScreen * 4);
        return;
    }
    for (; chunks; chunks &= chunks - 1) {
        const i32 x = std::countr_zero(chunks) * chunk_;
        const i32 end = std::min(x + chunk_, width);
        if (end > x) std::memset(row + x, 0, static_cast<size_t>(end - x) * 4);
    }
}

void StreakRaster::DrawOnRow(Walk& walk, u32* pixels, u64& touched) const {
    if (walk.alongX == 0) {
        // Steep: one pixel on each row.
        if (static_cast<u32>(walk.x) < static_cast<u32>(width_)) {
            pixels[walk.x] = walk.colour;
            touched |= u64{1} << (walk.x >> chunkShift_);
        }
        walk.Step();
        return;
    }
    // Shallow: a run of pixels, filled at once.
    const i32 run = walk.RowRun();
    const i32 from = std::max(walk.x, 0);
    const i32 to = static_cast<i32>(std::min<i64>(i64{walk.x} + run, width_));
    if (from < to) {
        std::fill(pixels + from, pixels + to, walk.colour);
        const i32 first = from >> chunkShift_, last = (to - 1) >> chunkShift_;
        touched |= (~u64{0} >> (63 - last)) & (~u64{0} << first);
    }
    walk.SkipRun(run);
}

void StreakRaster::ClearAndDraw(ImageSurface* target, const std::vector<RasterLine>& lines) {
    u8* const base = target ? target->PixelAddress(0, 0) : nullptr;
    if (!base || target->GetBitsPerPixel() != 32) return;
    const i32 width = target->GetWidth();
    const i32 height = target->GetHeight();
    const i64 pitch = target->GetPitch();
    if (target != surface_ || width != width_ || height != height_) {
        // Unknown contents: every chunk is cleared once.
        surface_ = target;
        width_ = width;
        height_ = height;
        // A power of two, so a pixel's chunk is a shift away.
        chunkShift_ = std::bit_width(static_cast<u32>(std::max(1, (width + 63) / 64) - 1));
        chunk_ = 1 << chunkShift_;
        touched_.assign(static_cast<size_t>(height), ~u64{0});
    }
    startingAt_.resize(static_cast<size_t>(height));
    for (auto& row : startingAt_) row.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const RasterLine& line = lines[i];
        if (line.dx < 0 || line.dy < 0 || line.y >= height || line.y + line.dy < 0) continue;
        startingAt_[static_cast<size_t>(std::max(line.y, 0))].push_back(static_cast<i32>(i));
    }
    if (std::all_of(lines.begin(), lines.end(),
                    [](const RasterLine& line) { return line.dy > line.dx; })) {
        SweepSteep(lines, base, pitch);
        return;
    }
    active_.clear();
    for (i32 row = 0; row < height; ++row) {
        for (const i32 index : startingAt_[static_cast<size_t>(row)]) {
            Walk walk(lines[static_cast<size_t>(index)], index);
            // A line starting above the surface joins at its first row on it.
            while (walk.stepsLeft > 0 && walk.y < row) walk.Step();
            const auto place =
                std::upper_bound(active_.begin(), active_.end(), index,
                                 [](i32 value, const Walk& other) { return value < other.index; });
            active_.insert(place, walk);
        }
        u8* const rowStart = base + row * pitch;
        u64& touched = touched_[static_cast<size_t>(row)];
        ClearChunks(reinterpret_cast<u32*>(rowStart), width, touched);
        touched = 0;
        bool anyDone = false;
        for (Walk& stored : active_) {
            // A local copy: the pixel stores could alias the walk, which would keep it in memory.
            Walk walk = stored;
            DrawOnRow(walk, reinterpret_cast<u32*>(rowStart), touched);
            anyDone |= walk.stepsLeft <= 0;
            stored = walk;
        }
        if (anyDone) std::erase_if(active_, [](const Walk& walk) { return walk.stepsLeft <= 0; });
    }
}

void StreakRaster::SweepSteep(const std::vector<RasterLine>& lines, u8* base, i64 pitch) {
    steep_.Reset(lines.size());
    // Lines wholly on the surface need no column checks.
    const bool inside = std::all_of(lines.begin(), lines.end(), [this](const RasterLine& line) {
        return line.x >= 0 && i64{line.x} + line.dx < width_;
    });
    const SteepLines::Target target{base, pitch, width_, chunkShift_, touched_.data()};
    for (i32 band = 0; band < height_; band += kBandRows) {
        const i32 bandEnd = std::min(band + kBandRows, height_);
        for (i32 row = band; row < bandEnd; ++row) {
            for (const i32 index : startingAt_[static_cast<size_t>(row)]) {
                Walk walk(lines[static_cast<size_t>(index)], index);
                // A line starting above the surface joins at its first row on it.
                while (walk.stepsLeft > 0 && walk.y < row) walk.Step();
                const i64 last = std::min<i64>(i64{row} + walk.stepsLeft - 1, height_ - 1);
                steep_.Add(static_cast<size_t>(index), row, static_cast<i32>(last),
                           {walk.x, walk.error, walk.twiceShorter, walk.twiceLonger, walk.colour});
            }
            u64& touched = touched_[static_cast<size_t>(row)];
            ClearChunks(reinterpret_cast<u32*>(base + row * pitch), width_, touched);
            touched = 0;
        }
        if (inside)
            steep_.DrawRows<false>(bandEnd, target);
        else
            steep_.DrawRows<true>(bandEnd, target);
    }
}

}  // namespace vosk
