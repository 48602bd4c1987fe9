/*
 * Makes and writes the picture kept beside each save. MakeSaveThumbnail renders the layers into a
 * full-screen 32-bit surface and shrinks it with AverageIntoThumbnail, one 8 x 8 block per output
 * pixel. WriteSaveThumbnail writes the PNG to the temporary path of a FileReplacement and commits
 * it only after that write succeeds.
 */
#include "ui/SaveThumbnail.h"

#include <array>

#include "core/FileReplacement.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PngWriter.h"

namespace vosk {
namespace {

constexpr i32 kScreenWidth = 1024;
constexpr i32 kScreenHeight = 640;
// Both 1024 / 128 and 640 / 80 give 8, so the same block size serves across and down.
constexpr i32 kBlock = kScreenWidth / kSaveThumbnailWidth;  // 8, across and down

// Each channel of block (bx, by) summed over its 64 pixels.
std::array<u32, 3> BlockSums(const ImageSurface& screen, i32 bx, i32 by) {
    std::array<u32, 3> sums{};
    for (i32 y = 0; y < kBlock; ++y) {
        const u8* row = screen.PixelAddress(bx * kBlock, by * kBlock + y);
        // A null row adds nothing, but the divisor stays at 64.
        if (!row) continue;
        for (i32 x = 0; x < kBlock; ++x)
            for (size_t c = 0; c < sums.size(); ++c) sums[c] += row[4 * x + c];
    }
    return sums;
}

}  // namespace

void AverageIntoThumbnail(const ImageSurface& screen, ImageSurface& thumbnail) {
    if (screen.GetWidth() < kScreenWidth || screen.GetHeight() < kScreenHeight) return;
    if (thumbnail.GetWidth() < kSaveThumbnailWidth || thumbnail.GetHeight() < kSaveThumbnailHeight)
        return;
    for (i32 by = 0; by < kSaveThumbnailHeight; ++by) {
        u8* out = thumbnail.PixelAddress(0, by);
        if (!out) return;
        for (i32 bx = 0; bx < kSaveThumbnailWidth; ++bx) {
            const std::array<u32, 3> sums = BlockSums(screen, bx, by);
            for (size_t c = 0; c < sums.size(); ++c)
                out[4 * bx + c] = static_cast<u8>(sums[c] / (kBlock * kBlock));
            // The fourth byte is set to 0xFF whatever the screen held there.
            out[4 * bx + 3] = 0xFF;
        }
    }
}

std::unique_ptr<ImageSurface> MakeSaveThumbnail(CLayerManager& layers) {
    ImageSurface screen;
    if (!screen.Create(kScreenWidth, kScreenHeight, 32)) return nullptr;
    // The screen is filled before the layers render onto it.
    screen.Fill(nullptr, 0, 255);
    layers.RenderLayersTo(&screen, false, false);
    auto thumbnail = std::make_unique<ImageSurface>();
    if (!thumbnail->Create(kSaveThumbnailWidth, kSaveThumbnailHeight, 32)) return nullptr;
    AverageIntoThumbnail(screen, *thumbnail);
    return thumbnail;
}

bool WriteSaveThumbnail(const ImageSurface& thumbnail, const std::string& path) {
    FileReplacement replacement(path);
    // With no temporary path, nothing is written and the call fails.
    if (replacement.TempPath().empty()) return false;
    return SaveSurfacePng(&thumbnail, replacement.TempPath()) && replacement.Commit();
}

}  // namespace vosk
