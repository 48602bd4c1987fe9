#pragma once
// Drives libpng to decode one PNG into an ImageSurface: pictures become 32-bit surfaces (blue,
// green, red, alpha in memory), grey pictures 8-bit ones. Palettes are expanded (their tRNS
// transparency kept), 16-bit samples cut to 8 bits, grey samples under 8 bits widened to 8.
#include <string>

#include "core/Types.h"

namespace vosk {

class ImageSurface;

// The bytes of a PNG after its eight-byte signature, which the caller has consumed already.
class PngSource {
  public:
    virtual ~PngSource() = default;
    // Copies up to `count` bytes; the number copied, 0 at the end, negative on failure.
    virtual i32 Read(u8* buffer, u32 count) = 0;
};

class PngDecoder {
  public:
    // withAlpha false drops an alpha channel (a palette's transparency stays). False, with
    // libpng's message in `error`, for a truncated or corrupt picture, a grey picture with alpha
    // kept, or one too large for a surface; the surface may then hold part of the picture.
    [[nodiscard]] static bool Decode(PngSource& source, ImageSurface& surface, bool withAlpha,
                                     std::string* error = nullptr);
};

}  // namespace vosk
