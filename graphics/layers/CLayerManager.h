#pragma once
// The one compositor: keeps the listed layers sorted by priority, turns every change of a layer
// into dirty rectangles, and composes them into the 1024 x 640 frame, either rectangle by
// rectangle with the software blitters or, in device presentation mode, the whole picture
// through the device layer (d3dMix). The manager never creates or frees a LayerEntry; an entry
// leaves the list when it is removed or destroyed.
//
// Operations on a layer that is not listed do nothing and answer false, null or end(), unless
// their comment says otherwise. Main thread only.
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"

namespace vosk {

class FileReader;
class ImageSurface;
class SceneHooks;
class d3dDevice;

// Presentation modes: software composition of the dirty rectangles, or the device layer.
inline constexpr i32 kPresentSoftware = 0;
inline constexpr i32 kPresentDevice = 1;

class CLayerManager {
  public:
    using LayerList = std::vector<LayerEntry*>;

    CLayerManager();
    // Un-lists every entry; the entries themselves belong to their owners.
    ~CLayerManager();
    CLayerManager(const CLayerManager&) = delete;
    CLayerManager& operator=(const CLayerManager&) = delete;

    LayerList::const_iterator FindLayer(const LayerEntry* layer) const;
    // The first layer (lowest priority) whose draw surface has exactly this name; null if none.
    LayerEntry* FindLayerByName(const std::string& name) const;
    bool HasLayer(const LayerEntry* layer) const;
    const LayerList& Layers() const { return layers_; }

    // Loads the named entry of the reader into the layer's draw surface; an entry that cannot be
    // opened leaves an empty screen-size 32-bit surface (false). On success the scaled flag
    // takes `withAlpha`, the source rectangle the whole picture, the layer is centred and
    // invalidated.
    [[nodiscard]] bool LoadLayerImage(LayerEntry* layer, FileReader* reader,
                                      const std::string& name, bool withAlpha);
    // The same from the picture archive of `slot`; nothing is re-created on failure.
    [[nodiscard]] bool LoadLayerImage2(LayerEntry* layer, int slot, const std::string& name,
                                       bool withAlpha);

    // Null layer: the screen rectangle (null: the whole screen) becomes dirty. A listed layer: the
    // rectangle relative to its position, or with no rectangle the layer's screen rectangle (the
    // whole screen for a layer whose source is the whole screen); sets the changed flag.
    void InvalidateLayer(LayerEntry* layer, const Rect* rect);
    // High byte of the code places horizontally, low byte vertically: 0 centre, 1 left/top,
    // 2 right/bottom, other values 0.
    void AlignLayer(LayerEntry* layer, u16 code, bool force);
    // Null point means (0, 0). Without force an unchanged position does nothing; a visible layer
    // is invalidated at its old and its new place.
    void SetPosition(LayerEntry* layer, const Point* point, bool force);
    Point* GetPosition(LayerEntry* layer) const;
    // Null rectangle: the whole draw surface, or (-1, 0, 0, 0) for a layer without surface.
    void SetSourceRect(LayerEntry* layer, const Rect* rect);
    // Attaches with reset (the old place is invalidated first); visible and scaled are set.
    void SetSurface(LayerEntry* layer, ImageSurface* surface);
    // Re-sorts and invalidates even when the value did not change.
    void SetPriority(LayerEntry* layer, i32 priority);
    void SetScaledFlag(LayerEntry* layer, bool scaled);
    void SetVisible(LayerEntry* layer, bool visible);
    bool IsVisible(const LayerEntry* layer) const;
    // Any layer but null; values other than 0..4 are kept but not drawn.
    void SetBlendMode(LayerEntry* layer, i32 mode);
    // Any layer but null; clamped to 0..255.
    void SetOpacity(LayerEntry* layer, i32 value);
    // 0 for null.
    i32 GetOpacity(const LayerEntry* layer) const;
    // Zeroes every pixel of the draw surface; any layer; adds no dirty rectangle.
    void ClearLayerSurface(LayerEntry* layer);

    void SetDirtyList(DirtyRectList* list) { dirty_ = list; }
    DirtyRectList* GetDirtyList() const { return dirty_; }
    void SetChanged(bool changed) { changed_ = changed; }
    // True when the dirty list holds anything; otherwise the changed flag.
    bool IsChanged() const;
    // With a listed layer, `rect` (required) moved by the layer's position; without one, the
    // screen rectangle, or the whole screen for none. The changed flag is not touched.
    void InvalidateRect(const Rect* rect, const LayerEntry* layer);
    i32 FreeDirtySlots() const;
    void InvalidateAll();
    // The screen rectangles of the visible layers that go on being shown while the display is
    // paused.
    std::vector<Rect> AreasShownWhilePaused() const;

    // False for null or an entry already listed (here or in another manager).
    bool AddLayer(LayerEntry* layer);
    bool RemoveLayer(LayerEntry* layer);
    // Stable by priority: equal priorities keep their order of arrival.
    void SortLayers();
    // Invalidates each layer whose ".sqz" animation moved on; true when any did.
    bool UpdateSqzLayers();

    // Composes the dirty rectangles bottom to top into `destination`, which must hold the last
    // composed picture (in device mode through d3dMixAreas, the whole picture when the list is
    // empty or full-screen). True when some layer met some rectangle (device mode: when drawn).
    bool ComposeFrame(ImageSurface* destination, bool includeOverlay, bool includeExcluded,
                      bool allowLookUp);
    // The whole picture exactly as a frame composed now shows it: through the device in device
    // mode, else every qualifying layer drawn whole in its blend mode. The destination must be a
    // ready 32-bit surface of the screen size.
    void ComposeWhole(ImageSurface* destination, bool includeOverlay, bool includeExcluded,
                      bool allowLookUp);
    // Every qualifying layer drawn whole with the normal-mode choice; the destination must be a
    // ready 32-bit surface of the screen size.
    void RenderLayersTo(ImageSurface* destination, bool includeOverlay, bool includeExcluded);
    // The screen's `area` as the layers below `priority` show it, drawn at the destination's
    // (0, 0) over what it holds; overlay layers are left out.
    void RenderBelowTo(ImageSurface* destination, const Rect& area, i32 priority) const;
    // Only the layers of one overlay class (second: 941110, else 15), composited and visible.
    void RenderOverlayTo(ImageSurface* destination, bool secondPriority, bool includeExcluded);
    // The whole picture through the device layer; false (with a debug line) when refused.
    bool d3dMix(ImageSurface* destination, bool includeOverlay, bool includeExcluded,
                bool allowLookUp);
    // The same for the areas only (none: the whole picture); the rest of the destination's
    // render target keeps what it held.
    bool d3dMixAreas(ImageSurface* destination, bool includeOverlay, bool includeExcluded,
                     bool allowLookUp, const std::vector<Rect>& areas);

    // Set by the display device: the presentation mode and, in device mode, the device.
    void SetPresentMode(i32 mode, d3dDevice* device);
    i32 GetPresentMode() const { return presentMode_; }
    d3dDevice* GetDevice() const { return device_; }
    // Not owned; null for none.
    void SetSceneHooks(SceneHooks* hooks) { hooks_ = hooks; }
    SceneHooks* GetSceneHooks() const { return hooks_; }

  private:
    bool IsListed(const LayerEntry* layer) const;
    Rect ScreenRect(const LayerEntry& layer) const;
    void ApplyPosition(LayerEntry* layer, Point point, bool force);
    // The picture to draw for a layer that passes the composition rules; null to skip it.
    ImageSurface* QualifiedSurface(const LayerEntry& layer, bool includeOverlay,
                                   bool includeExcluded, bool allowLookUp) const;

    LayerList layers_;
    DirtyRectList* dirty_ = nullptr;
    bool changed_ = false;
    i32 presentMode_ = kPresentSoftware;
    d3dDevice* device_ = nullptr;
    SceneHooks* hooks_ = nullptr;
};

// The global compositor and dirty list. The list starts cleared and is not attached: start-up
// attaches it (SetDirtyList).
CLayerManager& GetLayerManager();
DirtyRectList& GetDirtyRectList();

// Draws `rect` of `source` at `at` with blend mode 0's choice for the layer's flags: opaque copy,
// alpha blend with the opacity, or alpha test.
void DrawLayerNormal(ImageSurface* destination, const ImageSurface* source, const Rect& rect,
                     Point at, const LayerEntry& layer);
// The blitter of the layer's blend mode; modes outside 0..4 draw nothing.
void DrawLayerBlended(ImageSurface* destination, const ImageSurface* source, const Rect& rect,
                      Point at, const LayerEntry& layer);

}  // namespace vosk
