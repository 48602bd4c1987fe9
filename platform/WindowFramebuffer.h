#pragma once
// The window's own pixels, written by the processor and shown rectangle by rectangle: what the
// video output uses where the only renderer is a software rasteriser, which would draw and
// send the whole window for every frame. The picture (and the overlay over it) is kept in
// memory; a present redraws only the window pixels that the rectangles uploaded since the last
// present reach, fitted into the destination with point or linear sampling, and shows only
// those. Every window pixel is computed from the whole picture, so a partial redraw gives the
// pixels a whole one would. Main thread only.
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

struct SDL_Window;

namespace vosk {

enum class VideoFilter;

class WindowFramebuffer {
  public:
    // Over the window (not owned); `Usable` tells whether its surface can be written.
    explicit WindowFramebuffer(SDL_Window* window);

    // Whether the window's surface exists with 32-bit pixels this class can write.
    bool Usable();
    void EnsurePicture(i32 width, i32 height, bool* fresh);
    void Upload(const Rect& rect, const u8* pixels, i32 pitch);
    // Null pixels take the overlay away.
    void SetOverlay(const u8* pixels, i32 width, i32 height, i32 pitch);
    bool HasOverlay() const { return !overlay_.empty(); }
    bool Present(const Rect& destination, VideoFilter filter);
    bool PresentBlack();
    // The next present draws and shows every window pixel.
    void RedrawWhole() { redrawAll_ = true; }
    bool ReadPixels(std::vector<u32>* pixels, i32* width, i32* height) const;

  private:
    // The window pixels of the destination that sample the picture rectangle.
    Rect Reach(const Rect& picture) const;
    void Draw(const Rect& area);
    void PrepareSampling();

    SDL_Window* window_;
    std::vector<u32> picture_;
    i32 width_ = 0, height_ = 0;
    std::vector<u32> overlay_;
    i32 overlayWidth_ = 0, overlayHeight_ = 0;
    // Picture rectangles uploaded since the last present.
    std::vector<Rect> pending_;
    bool redrawAll_ = true;
    // What the window shows now.
    Rect shown_;
    bool linear_ = false;
    const void* surface_ = nullptr;
    i32 surfaceWidth_ = 0, surfaceHeight_ = 0;
    // Sampling of the destination's columns and rows: first texel, weight of the next (0..256).
    std::vector<i32> columns_, rows_, columnWeights_, rowWeights_;
    std::vector<i32> overlayColumns_, overlayRows_, overlayColumnWeights_, overlayRowWeights_;
};

}  // namespace vosk
