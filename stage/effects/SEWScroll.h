#pragma once
// "WScroll": a picture wider than the screen seen through a moving window. The window slides
// sideways at a steady speed (tenths of a pixel per tick), wrapping round the picture's width,
// and bobs up and down along a sine over the picture's extra height. The file text is
// "picture:start column" (no picture: the stage on screen); the numbers are the bobbing period
// in ticks and the speed.
#include <string>

#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class SEWScroll : public ScreenEffect {
  public:
    SEWScroll(const EffectServices& services, const std::string& text, i32 period, i32 speed);
    void Update(u32 now) override;
    std::string GetClassName() const override { return "SEWScroll"; }

    i32 StartX() const { return startX_; }
    i32 LastX() const { return lastX_; }
    i32 LastY() const { return lastY_; }
    i32 Amplitude() const { return amplitude_; }
    const ImageSurface& Picture() const { return picture_; }

  private:
    void LoadPicture(const std::string& name);
    // The window's offsets in the picture after `elapsed_` ticks.
    i64 OffsetX() const;
    i32 OffsetY() const;
    void Draw(ImageSurface* target, i64 x, i32 y);

    i64 lastClock_ = -1;
    i64 elapsed_ = 0;
    i32 startX_ = 0;
    i32 lastX_ = 0, lastY_ = 0;
    i32 amplitude_ = 0;
    i32 period_;
    i32 speed_;
    ImageSurface picture_;
};

}  // namespace vosk
