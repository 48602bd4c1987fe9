#pragma once
// Lowers the alpha of every pixel of an effect surface by a fixed step each frame, so particles
// leave trails that die out. Only tiles drawn into within the last few frames can still hold
// alpha, so only those are walked: a full-screen pass every frame would cost more than the
// particles themselves.
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

class ImageSurface;

class TrailFader {
  public:
    static constexpr i32 kTile = 16;
    static constexpr u32 kStep = 48;
    // Fades that take any alpha (at most 255) to 0.
    static constexpr u8 kFadesToClear = static_cast<u8>((255 + kStep - 1) / kStep);

    // Every tile starts as drawn: what the surface held before is faded like a trail.
    TrailFader(i32 width, i32 height);
    // A rectangle something was drawn into (clipped to the surface).
    void MarkDrawn(const Rect& rect);
    // One fade of every tile that may still hold alpha: alpha below the step becomes 0, the
    // colour stays.
    void Fade(ImageSurface* target);

  private:
    i32 columns_;
    i32 rows_;
    std::vector<u8> fadesLeft_;
};

}  // namespace vosk
