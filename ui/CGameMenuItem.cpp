/*
 * Builds one menu button from a picture by copying it, making a copy enlarged to 3/2 of its size
 * and listing a single hidden layer with the layer manager. SetHover swaps the layer between the
 * two pictures and raises its priority while hovered. Step is called with elapsed ticks and moves
 * the layer's opacity towards 255 while hovered, or towards the resting glow otherwise. Load must
 * come first: until it succeeds, every other method does nothing and HitTest is false.
 */
#include "ui/CGameMenuItem.h"

#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ScaledCopy.h"

namespace vosk {

void CGameMenuItem::Load(CLayerManager* layers, const ImageSurface& picture, i32 x, i32 y) {
    // Dropping any earlier layer first keeps a reload from listing a second layer; a failed load
    // then leaves the item inert.
    ReleaseLayer();
    if (!layers || !picture.IsReady() || !normal_.CopyFrom(&picture)) return;
    const i32 w = normal_.GetWidth();
    const i32 h = normal_.GetHeight();
    (void)hover_.Create(w * 3 / 2, h * 3 / 2, 32);
    ScaledCopyIfAny(&hover_, &normal_);
    home_ = Point{x, y};
    hit_ = Rect{x, y, x + w, y + h};
    // Centres the enlarged picture on the normal one: for a 100x40 picture the hover copy is
    // 150x60 and sits at (x-25, y-10).
    hoverAt_ = Point{x - (hover_.GetWidth() - w) / 2, y - (hover_.GetHeight() - h) / 2};
    layer_.InitWithSurface(&normal_);
    layer_.priority = kPriority;
    layer_.blendMode = BlendModeFromName(picture.GetName());
    layer_.scaled = true;
    layer_.visible = false;
    layers_ = layers;
    layers_->AddLayer(&layer_);
    layers_->SetVisible(&layer_, false);
    // Cleared before Reset so the SetHover(false) inside it returns early instead of swapping
    // pictures on a fresh layer.
    hovered_ = false;
    Reset();
    enabled_ = true;
}

void CGameMenuItem::Step(i32 ticks) {
    if (!layers_) return;
    // Two opacity units per tick: from 160 with 5 ticks the step is 10, which clamps to 165 when
    // not hovered.
    const i32 step = 2 * ticks;
    if (hovered_)
        opacity_ = std::min(opacity_ + step, 255);
    else if (opacity_ < kRestingOpacity)
        opacity_ = std::min(opacity_ + step, kRestingOpacity);
    else if (opacity_ > kRestingOpacity)
        opacity_ = std::max(opacity_ - step, 0);  // a long step may pass the resting glow
    layers_->SetOpacity(&layer_, opacity_);
}

void CGameMenuItem::SetHover(bool hover) {
    if (!layers_) return;
    hover = hover && enabled_;
    if (hover == hovered_) return;
    hovered_ = hover;
    ImageSurface* picture = hover ? &hover_ : &normal_;
    const Point at = hover ? hoverAt_ : Point{hit_.left, hit_.top};
    // Changing the picture shows the layer; the item keeps its own visibility.
    const bool shown = layers_->IsVisible(&layer_);
    layers_->SetSurface(&layer_, picture);
    layers_->SetVisible(&layer_, shown);
    layers_->SetPosition(&layer_, &at, true);
    layers_->SetPriority(&layer_, hover ? kHoverPriority : kPriority);
    layers_->InvalidateLayer(&layer_, nullptr);
}

void CGameMenuItem::SetVisible(bool visible) {
    if (layers_) layers_->SetVisible(&layer_, visible);
}

bool CGameMenuItem::HitTest(i32 x, i32 y) const {
    // Uses the normal picture's rectangle even while the enlarged copy is shown.
    return layers_ && x >= hit_.left && x < hit_.right && y >= hit_.top && y < hit_.bottom;
}

void CGameMenuItem::Reset() {
    opacity_ = 0;
    if (!layers_) return;
    SetHover(false);
    layers_->SetOpacity(&layer_, 0);
    layers_->SetPosition(&layer_, &home_, true);
}

void CGameMenuItem::ReleaseLayer() {
    if (layers_) layers_->RemoveLayer(&layer_);
    layers_ = nullptr;
}

}  // namespace vosk
