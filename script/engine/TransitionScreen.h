#pragma once
// The picture a running stage transition draws, on a layer of its own above everything the
// engine shows (below the notices). The frame's composition then keeps the transition on top
// whatever else changes beneath it, in either presentation mode, and the picture reaches the
// window the way every other layer does. Hidden while no transition runs.
#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

class TransitionScreen {
  public:
    // Above the choices and cut-ins, below the notices.
    static constexpr i32 kPriority = 1985000;

    TransitionScreen() = default;
    TransitionScreen(const TransitionScreen&) = delete;
    TransitionScreen& operator=(const TransitionScreen&) = delete;

    // Lists the layer (once) and makes the picture screen-size.
    void Attach(CLayerManager* layers, i32 width, i32 height);
    // The picture the transition draws into.
    ImageSurface* Picture() { return &picture_; }
    // Shows the layer with `first` as its picture.
    void Show(const ImageSurface& first);
    void Hide();
    bool IsShown() const { return layer_.visible; }
    // The picture changed: the next composition draws it again.
    void Invalidate();
    // Leaves the layer out of the compositions made while the transition runs (the pictures of
    // the stages it goes between), or takes it back in; the screen shows the same either way.
    void LeaveOutOfCaptures(bool out) { layer_.composited = !out; }

  private:
    // The picture goes before the layer that shows it.
    ImageSurface picture_;
    LayerEntry layer_;
    CLayerManager* layers_ = nullptr;
};

}  // namespace vosk
