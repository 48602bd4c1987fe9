#pragma once
// The screen shakes: they redraw a picture of the whole screen taken when the shake starts (moved,
// zoomed, turned or tilted), shown on a layer of its own above everything else, and hide it at
// the end so the live screen beneath takes over again. The layers beneath never move, so nothing
// is left out of place when a shake ends or another movement replaces it.
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"
#include "script/engine/TransitionScreen.h"

namespace vosk {

class CLayerManager;

class ShakeScreen {
  public:
    ShakeScreen() = default;
    ShakeScreen(const ShakeScreen&) = delete;
    ShakeScreen& operator=(const ShakeScreen&) = delete;

    // Lists the layer (once) and makes the pictures screen-size.
    void Attach(CLayerManager* layers, i32 width, i32 height);
    // Takes the screen as it stands; the next steps draw from it.
    void Capture();
    // The snapshot moved by `offset`; the strips it uncovers are black.
    void ShowMoved(Point offset);
    // Step `step` of the zoom: even steps the snapshot with `inset` pixels cut from every side
    // stretched over the screen, odd steps the snapshot itself.
    void ShowZoom(i32 step, i32 inset);
    // The snapshot turned about the screen's centre, averaged with the picture shown so far.
    void ShowRotation(double angle);
    // The snapshot turned about (799, 0) on its top edge.
    void ShowTilt(double angle);
    void Hide() { screen_.Hide(); }
    bool IsShown() const { return screen_.IsShown(); }

  private:
    bool Ready() const { return layers_ && snapshot_.IsReady() && work_.IsReady(); }

    CLayerManager* layers_ = nullptr;
    ImageSurface snapshot_;
    // The moved or zoomed snapshot, or the turned one before it is averaged in.
    ImageSurface work_;
    bool zoomed_ = false;
    TransitionScreen screen_;
};

}  // namespace vosk
