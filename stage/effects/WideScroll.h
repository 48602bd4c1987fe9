#pragma once
// The wide scrolls' common part: a far picture wider than the screen moves slowly sideways, a
// near picture moves over it faster (the ratio between the two motions), both wrapping round at
// their right edge, while the stage's windows pan. The scroll covers the whole screen: each
// drawn update blends the near picture over the far one (in one pass per row when the far one
// fills the screen and the processor draws; on a destination drawn on the device, one picture
// after the other) and takes the stage layer under it out of the composition. The subclasses
// choose the pictures, the speed and the pan.
#include <string>

#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class EffectStage;

class WideScroll : public ScreenEffect {
  public:
    explicit WideScroll(const EffectServices& services);
    // Gives the stage layer back to the composition.
    ~WideScroll() override;

    void Update(u32 now) override;
    bool LocksViewPosition() const override { return true; }
    bool CoversStage() const override { return true; }
    bool HasScrollPosition() const override { return true; }
    i32 GetScrollPosition() const override { return scrollPosition_; }

    bool Running() const { return running_; }
    i64 Ticks() const { return ticks_; }
    i64 Offset() const { return lastOffset_; }
    i64 FarX() const { return farX_; }
    i64 Remainder() const { return remainder_; }
    i64 PanCounter() const { return panCounter_; }
    i32 BaseX() const { return baseX_; }
    const ImageSurface& FarPicture() const { return far_; }
    const ImageSurface& NearPicture() const { return near_; }

    // Draws a picture from `column` on, wrapping round its right edge at most once, each strip
    // cut to the picture; nothing for a picture without pixels.
    static void DrawStrip(ImageSurface* target, const ImageSurface& source, i64 column, bool blend);
    // sin(2 pi counter / period); 0 for a period of 0. A negative period swings against the
    // positive one, so the pans, which take the swing's size, move alike for both.
    static double Swing(i64 counter, i32 period);

  protected:
    // Every update, before the guards; false: the update stops here (a pause).
    virtual bool BeforeUpdate(u32 /*now*/) { return true; }
    // The first update: takes the pictures from the stage.
    virtual void LoadPictures() = 0;
    virtual void AfterFirstLoad() {}
    virtual i32 ScrollSpeed() const = 0;
    // The divisor between the near and the far motion; at 0 the far picture stands still, below
    // it moves against the near one.
    virtual i32 Ratio() const { return kFixedRatio; }
    virtual bool FarStandsStill() const { return false; }
    virtual bool NearStandsStill() const { return false; }
    virtual bool DrawsNear() const { return near_.IsReady(); }
    virtual void BeforeDraw() {}
    virtual void Pan(i64 delta) = 0;
    virtual void AfterDraw() {}
    // The least change of the offset that is drawn.
    virtual i64 LeastChange() const { return kLeastChange; }

    // The stage picture and the first stand; one that cannot be had is logged and becomes a
    // screen of opaque green (far) or red (near).
    void TakeFarPicture();
    void TakeNearPicture(const std::string& standName);
    static void ShowFault(ImageSurface* picture, u32 colorRef);
    EffectStage* Stage() const;
    LayerEntry* EffectLayer() const { return GetLayer(); }
    static bool StandsStill(const std::string& pictureName);

    static constexpr i32 kFixedRatio = 5;
    // The colours of a missing far and near picture (red in the low byte).
    static constexpr u32 kFarFault = 0x00FF00;
    static constexpr u32 kNearFault = 0x0000FF;
    static constexpr i64 kLeastChange = 2;

    i32 baseX_ = 0;
    i64 lastTime_ = 0;
    i64 ticks_ = 0;
    i64 lastOffset_ = 0;
    i64 remainder_ = 0;
    i64 panCounter_ = 0;
    i64 farX_ = 0;
    i32 extraWidth_ = 0, extraHeight_ = 0;
    i32 scrollPosition_ = 0;
    bool running_ = true;
    bool firstUpdate_ = true;
    ImageSurface far_;
    ImageSurface near_;
    // The names the pictures were taken under; empty for a stand-in. A copy comes with its
    // filters applied, so naming it again would filter it twice.
    std::string farName_;
    std::string nearName_;

  private:
    // Counts the clock; false when this update does not draw.
    bool CountTime(u32 now);
    void Draw(ImageSurface* target, i64 nearX);
    void Log(const std::string& line) const { Services().Log(line); }

    bool covering_ = false;
    bool ratioLogged_ = false;
};

}  // namespace vosk
