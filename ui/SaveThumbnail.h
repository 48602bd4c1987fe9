#pragma once
// The small picture of the screen kept beside each saved game.
#include <memory>
#include <string>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

inline constexpr i32 kSaveThumbnailWidth = 128;
inline constexpr i32 kSaveThumbnailHeight = 80;

// The screen as the layers compose it, scaled to 128 x 80; null when no surface can be made.
std::unique_ptr<ImageSurface> MakeSaveThumbnail(CLayerManager& layers);
// Writes the thumbnail as PNG through a temporary file; the old file stays on failure.
[[nodiscard]] bool WriteSaveThumbnail(const ImageSurface& thumbnail, const std::string& path);

}  // namespace vosk
