#pragma once
// One widget of a screen: a button, a check box or a horizontal slider. It draws the picture of
// its state into the surface of the layer it is bound to and marks that rectangle dirty; it owns
// only its hit region and its name. Pictures, the layer and the manager belong to whoever built
// the screen and must outlive the component (or be unbound first).
//
// States: 0 new (never placed), 2 normal, 3 hover (pointer over it or keyboard focus), 4 pressed.
// Hit tests take points in game coordinates and subtract the layer's position; the slider
// operations take points in the region's own coordinates.
#include <memory>
#include <string>

#include "core/Types.h"
#include "graphics/Point.h"
#include "ui/CRegion.h"

namespace vosk {

class CLayerManager;
class GUIManager;
class ImageSurface;
class LayerEntry;

class GUIComponent {
  public:
    enum State : i32 { kStateNew = 0, kStateNormal = 2, kStateHover = 3, kStatePressed = 4 };

    // Bound to the global layer manager, no layer yet.
    GUIComponent();
    // Leaves the manager it is listed in.
    virtual ~GUIComponent();
    GUIComponent(const GUIComponent&) = delete;
    GUIComponent& operator=(const GUIComponent&) = delete;

    // The layer manager that receives the dirty rectangles (null: the global one) and the layer
    // whose draw surface the component paints (null: it draws nothing).
    virtual void SetLayer(CLayerManager* layers, LayerEntry* layer);
    // Keeps a copy of the region; null removes it (the component is then never hit).
    virtual void SetRegion(const CRegion* region);
    virtual void Redraw();

    // Pictures are not owned; null means none.
    virtual void SetImages(ImageSurface* normal, ImageSurface* hover, ImageSurface* pressed);
    virtual void SetNormalImage(ImageSurface* image) { normal_ = image; }
    virtual void SetHoverImage(ImageSurface* image) { hover_ = image; }
    virtual void SetPressedImage(ImageSurface* image) { pressed_ = image; }
    virtual ImageSurface* GetNormalImage() const { return normal_; }
    virtual ImageSurface* GetHoverImage() const { return hover_; }
    virtual ImageSurface* GetPressedImage() const { return pressed_; }

    virtual void SetName(const std::string& name) { name_ = name; }
    // Null reads as the empty name.
    void SetName(const char* name) { SetName(std::string(name ? name : "")); }
    virtual const std::string& GetName() const { return name_; }

    // False unless enabled, not selected and with a region; the layer's position is taken off
    // the point first.
    virtual bool HitTest(i32 x, i32 y) const;
    virtual bool IsEnabled() const { return enabled_; }
    // Stores only; the next Redraw shows the effect.
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    virtual i32 GetState() const { return state_; }
    // Redraws when the state changes.
    virtual void SetState(i32 state);
    virtual const CRegion* GetRegion() const { return region_.get(); }
    virtual LayerEntry* GetLayer() const { return layer_; }
    virtual void SetFocusable(bool focusable) { focusable_ = focusable; }
    virtual bool IsFocusable() const { return focusable_; }
    // A selected component shows its pressed picture and is never hit; redraws on change.
    virtual void SetSelected(bool selected);
    virtual bool IsSelected() const { return selected_; }

    // --- sliders ---
    virtual bool IsSlider() const { return slider_; }
    virtual void SetSlider(bool slider) { slider_ = slider; }
    // Knob pictures, not owned; their alpha gives the knob's shape.
    virtual void SetKnobImages(ImageSurface* knob, ImageSurface* activeKnob);
    virtual i32 GetValue() const { return value_; }
    virtual void SetRange(i32 minimum, i32 maximum);
    // Unless forced, nothing happens for the value already held. The value is clamped to the
    // range, the knob moved and drawn; unless quiet the manager reports the value.
    virtual void SetValue(i32 value, bool force, bool quiet);
    // The value for a drag to x (region coordinates); moves the knob when it moved.
    virtual i32 GetDragValue(i32 x);
    // The knob's left-most and right-most places, in the normal picture's coordinates.
    virtual void SetKnobTrack(Point start, Point end);
    // True when the point (region coordinates) lies on an opaque pixel of the knob.
    virtual bool HitTestKnob(i32 x, i32 y) const;
    virtual void SetKnobActive(bool active);
    // A tenth of the range up or down, clamped; the new value.
    virtual i32 StepUp();
    virtual i32 StepDown();
    // Notes where inside the knob the pointer took hold.
    virtual void BeginDrag(i32 x, i32 y);

    // Set by the manager that lists the component.
    virtual void SetManager(GUIManager* manager) { manager_ = manager; }
    virtual void ClearManager() { manager_ = nullptr; }
    GUIManager* GetManager() const { return manager_; }

    i32 GetMinimum() const { return minimum_; }
    i32 GetMaximum() const { return maximum_; }
    Point GetKnobPosition() const { return knobPosition_; }
    bool IsKnobActive() const { return knobActive_; }

  private:
    // Paints the knob into the normal picture (cleared first).
    void DrawKnob();
    ImageSurface* PictureForState() const;
    i32 RegionLeft() const;
    i32 RegionTop() const;
    i32 TrackLength() const { return trackEnd_.x - trackStart_.x; }
    void MoveKnobTo(i32 x);

    bool enabled_ = true;
    bool selected_ = false;
    bool focusable_ = true;
    CLayerManager* layers_;
    LayerEntry* layer_ = nullptr;
    std::unique_ptr<CRegion> region_;
    ImageSurface* normal_ = nullptr;
    ImageSurface* hover_ = nullptr;
    ImageSurface* pressed_ = nullptr;
    std::string name_;
    i32 state_ = kStateNew;
    GUIManager* manager_ = nullptr;
    bool slider_ = false;
    bool knobActive_ = false;
    ImageSurface* knob_ = nullptr;
    ImageSurface* activeKnob_ = nullptr;
    i32 minimum_ = 0;
    i32 maximum_ = 100;
    i32 value_ = -1;
    Point trackStart_;
    Point trackEnd_;
    Point knobPosition_;
    Point grabOffset_;
};

}  // namespace vosk
