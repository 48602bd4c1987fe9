/*
 * Tracks, per 16-pixel tile, how many more fades the tile needs before its alpha must reach 0.
 * MarkDrawn resets the tiles a rectangle touches to that full count. Fade walks only the tiles
 * with a count left, decrements it, and lowers the alpha of their pixels, one span per pixel row
 * for each run of neighbouring live tiles.
 */
#include "stage/effects/TrailFader.h"

#include <algorithm>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {

namespace {

// Alpha is the top byte. Below the step it becomes 0 and the colour is kept; otherwise only that
// byte drops, so 64 becomes 16 and 32 becomes 0.
u32 Faded(u32 p) {
    constexpr u32 kAlphaStep = TrailFader::kStep << 24;
    return p < kAlphaStep ? p & 0x00FFFFFFu : p - kAlphaStep;
}

void FadeRun(u32* pixel, i32 count) {
    // Blocks of a fixed length let the compiler fade several pixels per instruction.
    constexpr i32 kBlock = TrailFader::kTile;
    i32 i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (i32 j = 0; j < kBlock; ++j) pixel[i + j] = Faded(pixel[i + j]);
    for (; i < count; ++i) pixel[i] = Faded(pixel[i]);
}

}  // namespace

// Sizes round up to whole tiles, so a width of 100 gives 7 columns; negative sizes give no tiles.
TrailFader::TrailFader(i32 width, i32 height)
    : columns_((std::max(width, 0) + kTile - 1) / kTile),
      rows_((std::max(height, 0) + kTile - 1) / kTile),
      fadesLeft_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), kFadesToClear) {}

void TrailFader::MarkDrawn(const Rect& rect) {
    const i32 left = std::min(std::max(rect.left, 0) / kTile, columns_);
    const i32 top = std::min(std::max(rect.top, 0) / kTile, rows_);
    // Left and top round down, right and bottom round up, so left 20, right 40 marks tile columns
    // 1 and 2.
    const i32 right = std::min((std::max(rect.right, 0) + kTile - 1) / kTile, columns_);
    const i32 bottom = std::min((std::max(rect.bottom, 0) + kTile - 1) / kTile, rows_);
    for (i32 row = top; row < bottom; ++row)
        std::fill_n(fadesLeft_.begin() + row * columns_ + left, std::max(right - left, 0),
                    kFadesToClear);
}

void TrailFader::Fade(ImageSurface* target) {
    // When the surface is skipped here, no tile's counter drops.
    if (!target || target->GetBitsPerPixel() != 32) return;
    const i32 width = target->GetWidth();
    const i32 height = target->GetHeight();
    for (i32 row = 0; row < rows_; ++row) {
        u8* fades = &fadesLeft_[static_cast<size_t>(row * columns_)];
        for (i32 column = 0; column < columns_;) {
            if (fades[column] == 0) {
                ++column;
                continue;
            }
            // A run of neighbouring live tiles is faded row by row in one go.
            const i32 first = column;
            while (column < columns_ && fades[column] > 0) --fades[column++];
            const i32 x = first * kTile;
            // The pixels stop at the surface width even where the run's tiles reach past it, and
            // the counters drop anyway.
            const i32 count = std::min(column * kTile, width) - x;
            if (count <= 0) continue;
            for (i32 y = row * kTile; y < std::min((row + 1) * kTile, height); ++y)
                if (u8* start = target->PixelAddress(x, y))
                    FadeRun(reinterpret_cast<u32*>(start), count);
        }
    }
}

}  // namespace vosk
