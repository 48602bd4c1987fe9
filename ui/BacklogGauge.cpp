/*
 * Loads the backlog scroll bar's gauge and knob pictures, copies the gauge into a work surface and
 * lists that surface as a hidden, scaled layer at a fixed screen point. Show toggles the layer and
 * Release unlists it. Load releases any earlier listing first.
 */
#include "ui/BacklogGauge.h"

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pixels/AlphaBlit.h"

namespace vosk {

void BacklogGauge::Load(CLayerManager* layers, int slot) {
    Release();
    if (!LoadPictureFromArchive(&gauge_, slot, "backlogGauge.png", true)) {
        // A missing gauge becomes a plain translucent box, so the work surface and layer always
        // get a size.
        gauge_.Create(kFallbackWidth, kFallbackHeight, 32);
        gauge_.FillColor(0x404040, 160);
    }
    if (!LoadPictureFromArchive(&knob_, slot, "ball.png", true)) knob_.Release();
    work_.Create(gauge_.GetWidth(), gauge_.GetHeight(), 32);
    Blit(&work_, &gauge_, nullptr, 0, 0);
    layers_ = layers;
    if (!layers_) return;
    layer_.InitWithSurface(&work_);
    layer_.priority = kPriority;
    layer_.scaled = true;
    layer_.visible = false;
    const Point at{kScreenX, kScreenY};
    layer_.SetPosition(&at);
    layers_->AddLayer(&layer_);
    layers_->SetVisible(&layer_, false);
}

void BacklogGauge::Release() {
    if (layers_) layers_->RemoveLayer(&layer_);
    layers_ = nullptr;
}

void BacklogGauge::Show(bool visible) {
    if (layers_) layers_->SetVisible(&layer_, visible);
}

}  // namespace vosk
