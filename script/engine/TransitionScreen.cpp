/*
 * Keeps one screen-size 32-bit picture on a layer that starts hidden. Show copies a frame into it
 * and reveals the layer. Every call does nothing until Attach has listed the layer.
 */
#include "script/engine/TransitionScreen.h"

#include "graphics/layers/CLayerManager.h"

namespace vosk {

void TransitionScreen::Attach(CLayerManager* layers, i32 width, i32 height) {
    if (layers_ || !layers) return;
    picture_.Create(width, height, 32);
    picture_.Clear();
    layer_.AttachSurface(&picture_, true);
    layer_.priority = kPriority;
    layer_.visible = false;
    // If listing fails, layers_ stays null, later calls do nothing, and another Attach may try
    // again.
    if (layers->AddLayer(&layer_)) layers_ = layers;
}

void TransitionScreen::Show(const ImageSurface& first) {
    if (!layers_) return;
    picture_.CopyFrom(&first);
    layer_.ResetSourceRect();
    layers_->SetVisible(&layer_, true);
    Invalidate();
}

void TransitionScreen::Hide() {
    if (!layers_ || !layer_.visible) return;
    // The whole screen is drawn again from the layers beneath.
    layers_->SetVisible(&layer_, false);
}

void TransitionScreen::Invalidate() {
    if (layers_ && layer_.visible) layers_->InvalidateLayer(&layer_, nullptr);
}

}  // namespace vosk
