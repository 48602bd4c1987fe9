#pragma once
// The small picture of the screen kept beside each saved game.
#include <memory>
#include <string>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

inline constexpr i32 kSaveThumbnailWidth = 128;
inline constexpr i32 kSaveThumbnailHeight = 80;

// Each pixel of the 128 x 80 thumbnail is the truncated average of its 8 x 8 block of the
// 1024 x 640 screen, channel by channel, and opaque: a small bright thing on the screen still
// shows, dimmed. Nothing is written when the screen is smaller.
void AverageIntoThumbnail(const ImageSurface& screen, ImageSurface& thumbnail);
// The screen as the layers compose it, averaged to 128 x 80; null when no surface can be made.
std::unique_ptr<ImageSurface> MakeSaveThumbnail(CLayerManager& layers);
// Writes the thumbnail as PNG through a temporary file; the old file stays on failure.
[[nodiscard]] bool WriteSaveThumbnail(const ImageSurface& thumbnail, const std::string& path);

}  // namespace vosk
