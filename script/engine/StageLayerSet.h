#pragma once
// The screen layers one stage record fills: sky, background, the two extra pictures, the stage
// picture with its stands, and the foreground, each drawing its own surface. The engine keeps
// two sets: the one on screen and the one the next stage is built in while it stays out of the
// composition, so a stage change shows in one step.
#include <array>

#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/StageRecord.h"

namespace vosk {

class CLayerManager;

class StageLayerSet {
  public:
    // In drawing order between the screen-size stage layer of the layer double buffer (10,
    // which would cover them) and the character layers (100 and up): the stage picture blends
    // over the background so a stage without a picture of its own shows its stands on the
    // scene, their animated parts (15) come next, and the foreground stays in front. The two
    // extra pictures share a priority: listed in order, the third draws over the second.
    static constexpr i32 kSkyPriority = 11;
    static constexpr i32 kBackgroundPriority = 12;
    static constexpr i32 kSecondPriority = 13;
    static constexpr i32 kThirdPriority = 13;
    static constexpr i32 kStandPriority = 14;
    static constexpr i32 kForegroundPriority = 20;

    // While a screen effect covers the stage (a wide scroll), the background with its extra
    // pictures and the foreground lie over the effect layer (930000), as window frames or railings
    // in front of the scrolled view.
    static constexpr i32 kLiftedBackgroundPriority = 941100;
    static constexpr i32 kLiftedExtraPriority = 941120;
    static constexpr i32 kLiftedForegroundPriority = 941500;

    StageLayerSet();
    StageLayerSet(const StageLayerSet&) = delete;
    StageLayerSet& operator=(const StageLayerSet&) = delete;

    // Lists the layers in `manager` (once), out of the composition until Show.
    void Attach(CLayerManager* manager, i32 width, i32 height);
    // The layers take part in the composition (or leave it); their visible flags stay the
    // record's.
    void Show(bool shown);
    // Lifts the background, extra and foreground layers over the effect layer, or puts them back.
    void LiftOverEffects(bool lifted);
    bool IsLifted() const { return lifted_; }
    // The stand layer's picture changed as a whole.
    void InvalidateStand();
    StageLayers Layers();
    ImageSurface* Target() { return &surfaces_[kStand]; }
    LayerEntry& StandLayer() { return layers_[kStand]; }

  private:
    enum Slot { kSky, kBackground, kSecond, kThird, kStand, kForeground, kSlots };

    std::array<ImageSurface, kSlots> surfaces_;
    std::array<LayerEntry, kSlots> layers_;
    CLayerManager* manager_ = nullptr;
    bool lifted_ = false;
};

}  // namespace vosk
