#pragma once
// Writes a surface as a plain PNG file (the save thumbnails): 32-bit surfaces as RGBA, 24- and
// 16-bit ones as RGB, 8-bit ones as grey; 8 bits per sample, strongest compression.
#include <string>

namespace vosk {

class ImageSurface;

// True when the whole file was written. A surface that is not ready or a path that cannot be
// created gives false and no file; a failed write gives false and removes the partial file.
[[nodiscard]] bool SaveSurfacePng(const ImageSurface* surface, const std::string& path);

}  // namespace vosk
