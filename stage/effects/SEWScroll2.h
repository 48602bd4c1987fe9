#pragma once
// "WScroll2": the stage picture scrolls far and slow, the first stand near and fast over it, at
// a speed in tenths of a pixel per tick. The script pauses it while the variable
// "wscroll2pause" exists and sets the ratio between the two motions with "wscroll2Ratio" (5
// without it); a picture named "..._fixed.png" stands still. The stage's background window pans
// up and down over the picture's extra height (its period in steps is the count), the
// foreground with it when the foreground layer blends, and the character layers listed as
// "char:id,id,..." in the file text bob along.
#include <string>
#include <vector>

#include "stage/effects/WideScroll.h"

namespace vosk {

class SEWScroll2 : public WideScroll {
  public:
    SEWScroll2(const EffectServices& services, const std::string& text, i32 count, i32 speed);
    // Leaves the last frame on the stage and the effect layer blending and drawn as before.
    ~SEWScroll2() override;
    std::string GetClassName() const override { return "SEWScroll2"; }
    // Takes the stage's pictures again (unchanged names keep theirs) and its foreground layer.
    void Restore(void* stageRecord) override;

    struct CharRecord {
        i32 id = 0;
        Point position{};
    };
    const std::vector<CharRecord>& CharRecords() const { return charRecords_; }
    i32 MaxCharHeight() const { return maxCharHeight_; }
    i32 RatioInUse() const { return ratio_; }
    bool MovesFront() const { return moveFront_; }

  protected:
    bool BeforeUpdate(u32 now) override;
    void LoadPictures() override;
    void AfterFirstLoad() override { scrollPosition_ = baseX_; }
    i32 ScrollSpeed() const override { return speed_; }
    i32 Ratio() const override { return ratio_; }
    bool FarStandsStill() const override { return StandsStill(farName_); }
    // Drawn by the render device, every counted update draws, however small its change.
    i64 LeastChange() const override;
    bool NearStandsStill() const override { return StandsStill(nearName_); }
    bool DrawsNear() const override { return drawNear_ && near_.IsReady(); }
    void BeforeDraw() override;
    void Pan(i64 delta) override;
    void AfterDraw() override;

  private:
    void ReadCharList(const std::string& list);
    i32 ReadRatio() const;

    i32 count_;
    i32 speed_;
    i32 ratio_ = kFixedRatio;
    bool drawNear_ = true;
    bool moveFront_ = false;
    bool hasCharList_ = false;
    std::vector<CharRecord> charRecords_;
    i32 maxCharHeight_ = 0;
    i32 charExtraHeight_ = 0;
    // The effect layer's blending before this scroll asked for plain copies.
    bool copying_ = false;
    bool layerWasScaled_ = true;
    // Its surface's drawing before this scroll asked for the device.
    bool drawsOnDevice_ = false;
    bool targetWasDirect_ = true;
};

}  // namespace vosk
