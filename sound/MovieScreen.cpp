#include "sound/MovieScreen.h"

#include "graphics/layers/CLayerManager.h"

namespace vosk {

MovieScreen::MovieScreen(CLayerManager* layers, const Rect& area) : layers_(layers) {
    if (!layers_ || area.IsEmpty()) return;
    if (!picture_.Create(area.Width(), area.Height(), 32)) return;
    layer_.Init();
    layer_.priority = kPriority;
    layers_->AddLayer(&layer_);
    layers_->SetSurface(&layer_, &picture_);
    // Movie pictures are opaque: copied, not blended.
    layers_->SetScaledFlag(&layer_, false);
    // The movie keeps its own clock: behind another window its pictures go on being shown, so
    // that it does not freeze there and jump ahead when the window comes back.
    layer_.showsWhilePaused = true;
    const Point at{area.left, area.top};
    layers_->SetPosition(&layer_, &at, true);
    layers_->SetVisible(&layer_, false);
}

MovieScreen::~MovieScreen() {
    if (!layers_ || !layers_->HasLayer(&layer_)) return;
    layers_->SetVisible(&layer_, false);
    layers_->RemoveLayer(&layer_);
}

void MovieScreen::Present() {
    if (!IsReady()) return;
    ++presented_;
    if (!layers_->IsVisible(&layer_)) {
        layers_->SetVisible(&layer_, true);
        return;
    }
    layers_->InvalidateLayer(&layer_, nullptr);
}

}  // namespace vosk
