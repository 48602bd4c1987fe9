/*
 * Implements drawing and slider behaviour for one widget. State changes go through SetState and
 * SetSelected, which redraw only on a real change. Redraw picks the picture for the state,
 * repaints a slider's knob into its normal picture first, blits the result into the bound layer's
 * draw surface at the region's top-left and marks that rectangle dirty. A slider's value maps
 * linearly onto the knob's x between the two track ends, and a drag turns the pointer's x back
 * into a value; value changes reach the listing manager through NotifyValue.
 */
#include "ui/GUIComponent.h"

#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageSurface.h"
#include "ui/GUIManager.h"

namespace vosk {

GUIComponent::GUIComponent() : layers_(&GetLayerManager()) {}

GUIComponent::~GUIComponent() {
    // A manager must never keep a pointer to a component that is gone.
    if (manager_) manager_->Remove(this);
}

void GUIComponent::SetLayer(CLayerManager* layers, LayerEntry* layer) {
    // A null manager falls back to the global one, so layers_ is never null.
    layers_ = layers ? layers : &GetLayerManager();
    layer_ = layer;
}

void GUIComponent::SetRegion(const CRegion* region) {
    // Cloned so the caller's region may be freed after the call.
    region_ = region ? region->Clone() : nullptr;
}

void GUIComponent::SetImages(ImageSurface* normal, ImageSurface* hover, ImageSurface* pressed) {
    normal_ = normal;
    hover_ = hover;
    pressed_ = pressed;
}

bool GUIComponent::HitTest(i32 x, i32 y) const {
    // The region is in layer coordinates, so the layer's position is taken off a game-coordinate
    // point.
    if (!enabled_ || selected_ || !region_) return false;
    if (layer_) {
        x -= layer_->position.x;
        y -= layer_->position.y;
    }
    return region_->Contains(x, y);
}

void GUIComponent::SetState(i32 state) {
    if (state == state_) return;
    state_ = state;
    Redraw();
}

void GUIComponent::SetSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    Redraw();
}

ImageSurface* GUIComponent::PictureForState() const {
    // A selected component prefers its pressed picture, then hover, then normal.
    if (selected_) return pressed_ ? pressed_ : hover_ ? hover_ : normal_;
    switch (state_) {
        case kStateHover:
            return hover_ ? hover_ : normal_;
        case kStatePressed:
            return pressed_ ? pressed_ : normal_;
        default:
            return normal_;
    }
}

void GUIComponent::Redraw() {
    // A disabled component cannot stay hovered or pressed; after SetState the state is normal, so
    // this check fails on the nested Redraw and it does not loop.
    if (!selected_ && !enabled_ && (state_ == kStateHover || state_ == kStatePressed)) {
        // SetState draws the normal state itself.
        SetState(kStateNormal);
        return;
    }
    if (!layer_) return;
    ImageSurface* picture = PictureForState();
    // The knob is painted into the normal picture, so a slider's normal picture always shows its
    // current knob.
    if (slider_) DrawKnob();
    ImageSurface* target = layer_->GetDrawSurface();
    if (!target || !region_) return;
    const i32 left = region_->GetLeft();
    const i32 top = region_->GetTop();
    Rect dirty;
    // Without a picture, the region's rectangle is filled instead and marked dirty.
    if (!picture) {
        dirty = {left, top, region_->GetRight(), region_->GetBottom()};
        target->Fill(&dirty, 0, 0);
    } else {
        Blit(target, picture, nullptr, left, top);
        // The dirty rectangle follows the picture's size, which may differ from the region's.
        dirty = {left, top, left + picture->GetWidth(), top + picture->GetHeight()};
    }
    layers_->InvalidateLayer(layer_, &dirty);
}

void GUIComponent::DrawKnob() {
    if (!slider_ || !knob_ || !normal_) return;
    normal_->Clear();
    // The active knob is used only when one was given.
    const ImageSurface* shown = (knobActive_ && activeKnob_) ? activeKnob_ : knob_;
    Blit(normal_, shown, nullptr, knobPosition_.x, knobPosition_.y);
}

void GUIComponent::SetKnobImages(ImageSurface* knob, ImageSurface* activeKnob) {
    knob_ = knob;
    activeKnob_ = activeKnob;
}

void GUIComponent::SetKnobActive(bool active) {
    if (active == knobActive_) return;
    // Repaints only when the slider has a knob and a picture to paint it into.
    knobActive_ = active;
    if (slider_ && knob_ && normal_) {
        DrawKnob();
        Redraw();
    }
}

void GUIComponent::SetRange(i32 minimum, i32 maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void GUIComponent::SetKnobTrack(Point start, Point end) {
    trackStart_ = start;
    trackEnd_ = end;
}

i32 GUIComponent::RegionLeft() const {
    return region_ ? region_->GetLeft() : 0;
}

i32 GUIComponent::RegionTop() const {
    return region_ ? region_->GetTop() : 0;
}

void GUIComponent::MoveKnobTo(i32 x) {
    knobPosition_.x = x;
    DrawKnob();
    Redraw();
}

void GUIComponent::SetValue(i32 value, bool force, bool quiet) {
    if (!force && value == value_) return;
    // The upper bound is never below the lower one, so std::clamp keeps its precondition; with
    // maximum below minimum every value becomes the minimum.
    value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    value_ = value;
    // Computed in 64 bits so wide ranges cannot overflow. For range 0..100 and track x 10..210,
    // value 25 gives offset 200*25/100 = 50 and a knob at x 60.
    const i64 span = i64{maximum_} - minimum_;
    // A range without width leaves the knob at the start of its track.
    const i64 offset = span > 0 ? i64{TrackLength()} * (value - minimum_) / span : 0;
    MoveKnobTo(trackStart_.x + static_cast<i32>(offset));
    if (!quiet && manager_) manager_->NotifyValue(this);
}

i32 GUIComponent::GetDragValue(i32 x) {
    const i32 length = std::max(TrackLength(), 0);
    // The grab offset keeps the knob under the same point of the pointer: with grab 5, region left
    // 100, x 165 and a 200-pixel track over 0..100, the offset is 60 and the value 30.
    const i32 offset = std::clamp(x - grabOffset_.x - RegionLeft(), 0, length);
    const i64 span = i64{maximum_} - minimum_;
    value_ = minimum_ + static_cast<i32>(length > 0 ? span * offset / length : 0);
    // value_ is set directly, so the manager hears about it only when the knob really moved.
    if (trackStart_.x + offset != knobPosition_.x) {
        MoveKnobTo(trackStart_.x + offset);
        if (manager_) manager_->NotifyValue(this);
    }
    return value_;
}

void GUIComponent::BeginDrag(i32 x, i32 y) {
    // The point inside the knob where it was grabbed, used by GetDragValue.
    grabOffset_ = {x - RegionLeft() - knobPosition_.x, y - RegionTop() - knobPosition_.y};
}

bool GUIComponent::HitTestKnob(i32 x, i32 y) const {
    if (!enabled_ || !slider_ || !knob_ || !region_ || !region_->Contains(x, y)) return false;
    const i32 localX = x - RegionLeft() - knobPosition_.x;
    const i32 localY = y - RegionTop() - knobPosition_.y;
    if (localX < 0 || localY < 0 || localX >= knob_->GetWidth() || localY >= knob_->GetHeight())
        return false;
    // The top byte of the pixel is its alpha; any non-zero alpha counts as the knob.
    return (knob_->GetPixel(localX, localY) >> 24) != 0;
}

i32 GUIComponent::StepUp() {
    // A tenth of the range in integer steps: 0..100 steps by 10, and a range narrower than 10
    // steps by 0, so the value stays.
    const i32 step = (maximum_ - minimum_) / 10;
    const i32 next = static_cast<i32>(std::min<i64>(i64{value_} + step, maximum_));
    if (next != value_) SetValue(next, false, false);
    return next;
}

i32 GUIComponent::StepDown() {
    const i32 step = (maximum_ - minimum_) / 10;
    const i32 next = static_cast<i32>(std::max<i64>(i64{value_} - step, minimum_));
    if (next != value_) SetValue(next, false, false);
    return next;
}

}  // namespace vosk
