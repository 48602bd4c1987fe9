#include "ui/SaveThumbnail.h"

#include "core/FileReplacement.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PngWriter.h"
#include "graphics/pictures/ScaledCopy.h"

namespace vosk {
namespace {

constexpr i32 kScreenWidth = 1024;
constexpr i32 kScreenHeight = 640;

}  // namespace

std::unique_ptr<ImageSurface> MakeSaveThumbnail(CLayerManager& layers) {
    ImageSurface screen;
    if (!screen.Create(kScreenWidth, kScreenHeight, 32)) return nullptr;
    screen.Fill(nullptr, 0, 255);
    layers.RenderLayersTo(&screen, false, false);
    auto thumbnail = std::make_unique<ImageSurface>();
    if (!thumbnail->Create(kSaveThumbnailWidth, kSaveThumbnailHeight, 32)) return nullptr;
    ScaledCopy(thumbnail.get(), &screen, nullptr);
    thumbnail->MakeOpaque(nullptr);
    return thumbnail;
}

bool WriteSaveThumbnail(const ImageSurface& thumbnail, const std::string& path) {
    FileReplacement replacement(path);
    if (replacement.TempPath().empty()) return false;
    return SaveSurfacePng(&thumbnail, replacement.TempPath()) && replacement.Commit();
}

}  // namespace vosk
