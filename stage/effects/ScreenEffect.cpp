/*
 * Gives each effect its share of the single effect layer. AttachLayers lends a fresh, cleared
 * screen-size surface only when the layer holds none, and it marks the effect as the owner. The
 * destructor takes the surface back only when ownsLayers_ is set. Visibility and the compositing
 * flag are kept on the effect and copied onto its layers.
 */
#include "stage/effects/ScreenEffect.h"

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

ScreenEffect::~ScreenEffect() {
    if (!ownsLayers_) return;
    for (LayerEntry* entry : {layer_, secondLayer_}) {
        if (!entry) continue;
        if (layers_) layers_->SetSurface(entry, nullptr);
        entry->surface = nullptr;
        entry->visible = false;
    }
}

void ScreenEffect::SetVisible(bool visible) {
    // Repeating the current value does nothing, so no redundant layer calls are made.
    if (visible == visible_) return;
    visible_ = visible;
    if (!layers_) return;
    if (layer_) layers_->SetVisible(layer_, visible);
    if (secondLayer_) layers_->SetVisible(secondLayer_, visible);
}

void ScreenEffect::SetLayerFlag(bool flag) {
    if (flag == layerFlag_) return;
    layerFlag_ = flag;
    if (layer_) layer_->composited = flag;
    if (secondLayer_) secondLayer_->composited = flag;
}

void ScreenEffect::AttachLayers() {
    layers_ = services_.layers;
    layer_ = services_.effectLayer;
    secondLayer_ = nullptr;
    // Any surface already on the layer, whether owned, second or plain, leaves this effect without
    // ownership, so its destructor leaves that layer alone.
    if (!layer_ || layer_->GetOwnedSurface() || layer_->secondSurface || layer_->surface) return;
    surface_ = std::make_unique<ImageSurface>(kEffectScreenWidth, kEffectScreenHeight, 32);
    surface_->Clear();
    layer_->AttachSurface(surface_.get(), true);
    // Flags set before attaching still reach the layer, because SetVisible only records them while
    // layers_ is null.
    layer_->visible = visible_;
    layer_->composited = layerFlag_;
    if (layers_) layers_->InvalidateLayer(layer_, nullptr);
    ownsLayers_ = true;
}

ImageSurface* ScreenEffect::DrawSurface() const {
    if (!layers_ || !layer_) return nullptr;
    ImageSurface* surface = layer_->GetDrawSurface();
    return surface && surface->IsReady() ? surface : nullptr;
}

void ScreenEffect::Invalidate(const Rect* rect) const {
    if (layers_) layers_->InvalidateRect(rect, nullptr);
}

}  // namespace vosk
