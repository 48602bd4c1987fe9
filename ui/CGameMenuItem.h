#pragma once
// One button of the in-game menu: its picture, a 3/2 enlarged copy shown while the pointer is
// over it, and a layer whose opacity glows towards full while hovered and settles at 165 after.
#include "core/Types.h"
#include "core/Rect.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

class CGameMenuItem {
  public:
    static constexpr i32 kPriority = 1967100;
    static constexpr i32 kHoverPriority = 1967110;
    static constexpr i32 kRestingOpacity = 165;

    CGameMenuItem() = default;
    ~CGameMenuItem() { ReleaseLayer(); }
    CGameMenuItem(const CGameMenuItem&) = delete;
    CGameMenuItem& operator=(const CGameMenuItem&) = delete;

    // Takes a copy of the picture and lists the hidden layer at (x, y); an unready picture
    // leaves the item without a layer (never shown, never hit).
    void Load(CLayerManager* layers, const ImageSurface& picture, i32 x, i32 y);
    void Step(i32 ticks);
    void SetHover(bool hover);
    void SetVisible(bool visible);
    bool HitTest(i32 x, i32 y) const;
    void Reset();
    void ReleaseLayer();

    bool HasLayer() const { return layers_ != nullptr; }
    bool IsHovered() const { return hovered_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    i32 GetOpacity() const { return opacity_; }
    const LayerEntry& Layer() const { return layer_; }

  private:
    ImageSurface normal_;
    ImageSurface hover_;
    Rect hit_;
    Point hoverAt_;
    LayerEntry layer_;
    CLayerManager* layers_ = nullptr;
    Point home_;
    bool hovered_ = false;
    bool enabled_ = false;
    i32 opacity_ = 0;
};

}  // namespace vosk
