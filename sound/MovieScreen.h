#pragma once
// Where a movie's pictures are seen: a picture of the movie rectangle's size on a layer above
// everything else of the game picture, so the pictures take the same road to the window as the
// rest of the game (composition, stretching, full screen). Hidden until the first picture.
//
// Main thread only.
#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

class MovieScreen {
  public:
    static constexpr i32 kPriority = 1990000;

    // `area` in picture coordinates; not ready for an empty area or without layers.
    MovieScreen(CLayerManager* layers, const Rect& area);
    ~MovieScreen();
    MovieScreen(const MovieScreen&) = delete;
    MovieScreen& operator=(const MovieScreen&) = delete;

    bool IsReady() const { return layers_ && picture_.IsReady(); }
    i32 Width() const { return picture_.GetWidth(); }
    i32 Height() const { return picture_.GetHeight(); }
    // The picture's pixels (32-bit, bytes blue, green, red, alpha) and row distance.
    u8* Pixels() { return picture_.PixelAddress(0, 0); }
    i32 Pitch() const { return picture_.GetPitch(); }
    // The pixels were rewritten: shows them at the next composition.
    void Present();
    // Frames presented so far.
    i64 Presented() const { return presented_; }

  private:
    CLayerManager* layers_;
    ImageSurface picture_;
    LayerEntry layer_;
    i64 presented_ = 0;
};

}  // namespace vosk
