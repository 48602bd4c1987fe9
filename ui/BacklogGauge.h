#pragma once
// The backlog's scroll bar: the gauge picture, the knob picture and the layer that shows the
// gauge with its knob at the screen's lower right while the backlog is viewed.
#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

class BacklogGauge {
  public:
    static constexpr i32 kScreenX = 1006;
    static constexpr i32 kScreenY = 496;
    static constexpr i32 kPriority = 1965000;
    // The picture used when "backlogGauge.png" is missing.
    static constexpr i32 kFallbackWidth = 18;
    static constexpr i32 kFallbackHeight = 144;

    BacklogGauge() = default;
    ~BacklogGauge() { Release(); }
    BacklogGauge(const BacklogGauge&) = delete;
    BacklogGauge& operator=(const BacklogGauge&) = delete;

    // Loads "backlogGauge.png" and "ball.png" from the picture archive `slot` and lists the
    // hidden gauge layer with `layers` (null: no layer).
    void Load(CLayerManager* layers, int slot);
    void Release();
    void Show(bool visible);

    ImageSurface& Gauge() { return gauge_; }
    ImageSurface& Knob() { return knob_; }
    const ImageSurface& Gauge() const { return gauge_; }
    const ImageSurface& Knob() const { return knob_; }
    LayerEntry* Layer() { return layers_ ? &layer_ : nullptr; }

  private:
    CLayerManager* layers_ = nullptr;
    ImageSurface gauge_;
    ImageSurface knob_;
    ImageSurface work_;
    LayerEntry layer_;
};

}  // namespace vosk
