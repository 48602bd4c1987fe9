#pragma once
// "WScroll3": the stage picture scrolls far and slow, the first stand near and five times
// faster, at a speed in tenths of a pixel per tick (the third number). The stage's background
// and foreground windows swing along the diagonal of their pictures' extra size, out from the
// top-left corner and back twice per period of scrolled pixels: the first number is the
// background's period, the second the foreground's (the background's when not above 0).
#include <string>

#include "stage/effects/WideScroll.h"

namespace vosk {

class SEWScroll3 : public WideScroll {
  public:
    SEWScroll3(const EffectServices& services, const std::string& text, i32 count, i32 speed,
               i32 scrollSpeed);
    std::string GetClassName() const override { return "SEWScroll3"; }
    bool DependsOnStage() const override { return true; }

    i32 ForegroundPeriod() const { return speed_; }

  protected:
    void LoadPictures() override;
    i32 ScrollSpeed() const override { return scrollSpeed_; }
    void Pan(i64 delta) override;

  private:
    // One window's swing: its offset along the picture's extra size.
    Point SwingOffset(Point pictureSize, i32 period);

    i32 count_;
    i32 speed_;
    i32 scrollSpeed_;
};

}  // namespace vosk
