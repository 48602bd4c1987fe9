/*
 * Keeps a priority-sorted list of layer entries it does not own, and turns changes of position,
 * source rectangle, surface, visibility, blend, opacity or priority into marks on the attached
 * DirtyRectList plus a changed flag. A layer counts as listed only while its manager_ points here;
 * AddLayer sets that pointer, and RemoveLayer and the destructor clear it. Most changes go through
 * InvalidateLayer, which turns a layer-relative rectangle, or the layer's whole screen rectangle,
 * into screen coordinates. Moving a visible layer marks both its old and its new place. Loading a
 * picture resets the source rectangle, centres the layer and marks it.
 */
#include "graphics/layers/CLayerManager.h"

#include <algorithm>

#include "core/FileReader.h"
#include "core/Saturate.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/SqzPlayer.h"

namespace vosk {
namespace {

constexpr i32 kScreenW = ImageSurface::kScreenWidth;
constexpr i32 kScreenH = ImageSurface::kScreenHeight;

// Where one byte of an alignment code puts a picture of `size` on a screen side of `screen`.
i32 AlignedStart(u32 code, i32 size, i32 screen) {
    // Example on the 1024-wide screen: a 640-wide picture starts at 192 for code 0 and at 384 for
    // code 2; code 1 or any other value gives 0. A picture wider than the screen gets a negative
    // start for codes 0 and 2.
    switch (code) {
        case 0:
            return (screen - size) / 2;
        case 2:
            return screen - size;
        default:
            return 0;
    }
}

}  // namespace

CLayerManager::CLayerManager() = default;

// Clearing manager_ lets the entries be added to another manager later, because AddLayer refuses
// an entry whose manager_ is set.
CLayerManager::~CLayerManager() {
    for (LayerEntry* layer : layers_) layer->manager_ = nullptr;
}

// This is a linear search; a null layer gives end().
CLayerManager::LayerList::const_iterator CLayerManager::FindLayer(const LayerEntry* layer) const {
    if (!layer) return layers_.end();
    return std::find(layers_.begin(), layers_.end(), layer);
}

// Listing is checked through the back pointer instead of a search, so an entry listed in another
// manager fails this check.
bool CLayerManager::IsListed(const LayerEntry* layer) const {
    return layer && layer->manager_ == this;
}

bool CLayerManager::HasLayer(const LayerEntry* layer) const {
    return IsListed(layer);
}

// The search runs in list order, so the lowest priority comes first; layers without a draw surface
// are skipped.
LayerEntry* CLayerManager::FindLayerByName(const std::string& name) const {
    for (LayerEntry* layer : layers_) {
        const ImageSurface* s = layer->GetDrawSurface();
        if (s && s->GetName() == name) return layer;
    }
    return nullptr;
}

bool CLayerManager::LoadLayerImage(LayerEntry* layer, FileReader* reader, const std::string& name,
                                   bool withAlpha) {
    // An unlisted layer or a missing reader returns before the surface is touched.
    if (!IsListed(layer) || !reader) return false;
    ImageSurface* target = layer->GetDrawSurface();
    if (!target) return false;
    if (!reader->OpenEntry(name)) {
        // Black and clear, so the layer still draws; Create alone keeps the old pixels of a
        // surface that already had the screen's size.
        if (target->Create(-1, -1, 32)) target->Clear();
        // Returns false even though a blank surface was made; the position, the source rectangle
        // and the dirty list stay as they were.
        return false;
    }
    // A failed load returns at once, so the layer keeps its old source rectangle and position and
    // nothing is marked.
    if (!LoadPicture(target, reader, withAlpha)) return false;
    // SetSourceRect(null) takes the new picture's full size. AlignLayer with code 0 then centres
    // the layer by the surface size and marks the old and new places only if the position changed.
    // The last call marks the final screen rectangle even when the position stayed the same.
    SetScaledFlag(layer, withAlpha);
    SetSourceRect(layer, nullptr);
    AlignLayer(layer, 0, false);
    InvalidateLayer(layer, nullptr);
    return true;
}

bool CLayerManager::LoadLayerImage2(LayerEntry* layer, int slot, const std::string& name,
                                    bool withAlpha) {
    if (!IsListed(layer)) return false;
    ImageSurface* target = layer->GetDrawSurface();
    // Unlike LoadLayerImage, a failure here re-creates nothing and leaves the surface as the
    // archive loader left it.
    if (!target || !LoadPictureFromArchive(target, slot, name, withAlpha)) return false;
    SetScaledFlag(layer, withAlpha);
    SetSourceRect(layer, nullptr);
    AlignLayer(layer, 0, false);
    InvalidateLayer(layer, nullptr);
    return true;
}

// The rectangles come in priority order and may overlap. Only the visible flag is tested, so
// composited, opacity and surface are not checked.
std::vector<Rect> CLayerManager::AreasShownWhilePaused() const {
    std::vector<Rect> areas;
    for (const LayerEntry* layer : layers_) {
        if (layer->visible && layer->showsWhilePaused) areas.push_back(ScreenRect(*layer));
    }
    return areas;
}

// Width and height are computed in 64 bits before SaturatingAdd, so subtracting two extreme i32
// values cannot overflow. Example: position (100, 50) and source (0, 0, 200, 80) give (100, 50,
// 300, 130).
Rect CLayerManager::ScreenRect(const LayerEntry& layer) const {
    const Rect& s = layer.sourceRect;
    const i64 width = i64{s.right} - s.left;
    const i64 height = i64{s.bottom} - s.top;
    return {layer.position.x, layer.position.y, SaturatingAdd(layer.position.x, width),
            SaturatingAdd(layer.position.y, height)};
}

void CLayerManager::InvalidateLayer(LayerEntry* layer, const Rect* rect) {
    // A null layer marks screen coordinates directly and leaves the changed flag alone.
    if (!layer) {
        if (!dirty_) return;
        if (rect)
            dirty_->AddDirtyRect(rect);
        else
            dirty_->MarkFullScreenDirty();
        return;
    }
    // An unlisted layer is ignored entirely, and the changed flag is not set.
    if (!IsListed(layer)) return;
    if (rect) {
        // Example: rect (0, 0, 10, 10) on a layer at (100, 50) marks (100, 50, 110, 60).
        const Point at = layer->position;
        const Rect area{SaturatingAdd(rect->left, at.x), SaturatingAdd(rect->top, at.y),
                        SaturatingAdd(rect->right, at.x), SaturatingAdd(rect->bottom, at.y)};
        if (dirty_) dirty_->AddDirtyRect(area);
    } else {
        // With no rectangle, a layer without a draw surface marks nothing and does not set the
        // changed flag.
        if (!layer->GetDrawSurface()) return;
        // A source equal to the whole screen marks the full screen whatever the position, so a
        // shifted full-screen layer still redraws everything.
        if (layer->sourceRect == Rect{0, 0, kScreenW, kScreenH}) {
            if (dirty_) dirty_->MarkFullScreenDirty();
        } else if (dirty_) {
            dirty_->AddDirtyRect(ScreenRect(*layer));
        }
    }
    // The flag is set even when no dirty list is attached, so IsChanged still reports the change.
    changed_ = true;
}

void CLayerManager::AlignLayer(LayerEntry* layer, u16 code, bool force) {
    if (!IsListed(layer)) return;
    const ImageSurface* s = layer->GetDrawSurface();
    if (!s) return;
    // Example: code 0x0102 has high byte 1, which gives x = 0, and low byte 2, which gives y = 640
    // minus the picture's height.
    const Point at{AlignedStart(code >> 8, s->GetWidth(), kScreenW),
                   AlignedStart(code & 0xFF, s->GetHeight(), kScreenH)};
    ApplyPosition(layer, at, force);
}

void CLayerManager::SetPosition(LayerEntry* layer, const Point* point, bool force) {
    if (!IsListed(layer)) return;
    ApplyPosition(layer, point ? *point : Point{}, force);
}

void CLayerManager::ApplyPosition(LayerEntry* layer, Point point, bool force) {
    // With force, both places are marked even when the point is unchanged; a hidden layer only
    // moves and nothing is marked.
    if (!force && layer->position == point) return;
    if (layer->visible) {
        // Marking before and after the move covers both the area the layer leaves and the area it
        // newly covers.
        InvalidateLayer(layer, nullptr);
        layer->position = point;
        InvalidateLayer(layer, nullptr);
    } else {
        layer->position = point;
    }
}

// The answer points into the entry, so writing through it moves the layer without any
// invalidation.
Point* CLayerManager::GetPosition(LayerEntry* layer) const {
    return IsListed(layer) ? &layer->position : nullptr;
}

void CLayerManager::SetSourceRect(LayerEntry* layer, const Rect* rect) {
    if (!IsListed(layer)) return;
    Rect wanted;
    if (rect) {
        wanted = *rect;
    } else if (const ImageSurface* s = layer->GetDrawSurface()) {
        wanted = {0, 0, s->GetWidth(), s->GetHeight()};
    } else {
        wanted = {-1, 0, 0, 0};
    }
    // An unchanged rectangle returns before the dirty list or the changed flag is touched.
    if (wanted == layer->sourceRect) return;
    layer->sourceRect = wanted;
    // First the new source rectangle, offset by the layer's position, is marked, then the layer's
    // whole screen rectangle.
    InvalidateLayer(layer, &wanted);
    InvalidateLayer(layer, nullptr);
    changed_ = true;
}

void CLayerManager::SetSurface(LayerEntry* layer, ImageSurface* surface) {
    if (!IsListed(layer)) return;
    // The current screen rectangle is added directly, and only when a surface is attached, so
    // InvalidateLayer's full-screen case does not apply to the old place.
    if (layer->GetDrawSurface() && dirty_) dirty_->AddDirtyRect(ScreenRect(*layer));
    layer->AttachSurface(surface, true);
    layer->visible = true;
    layer->scaled = true;
    // A null surface detaches the layer without a second mark, but the changed flag is still set.
    if (surface) InvalidateLayer(layer, nullptr);
    changed_ = true;
}

void CLayerManager::SetPriority(LayerEntry* layer, i32 priority) {
    if (!IsListed(layer)) return;
    layer->priority = priority;
    // The sort is stable, so among equal priorities the layer keeps its earlier relative order
    // rather than going to the back of the group.
    SortLayers();
    InvalidateLayer(layer, nullptr);
}

void CLayerManager::SetScaledFlag(LayerEntry* layer, bool scaled) {
    if (IsListed(layer)) layer->scaled = scaled;
}

void CLayerManager::SetVisible(LayerEntry* layer, bool visible) {
    if (!IsListed(layer) || layer->visible == visible) return;
    layer->visible = visible;
    InvalidateLayer(layer, nullptr);
    changed_ = true;
}

bool CLayerManager::IsVisible(const LayerEntry* layer) const {
    return IsListed(layer) && layer->visible;
}

void CLayerManager::SetBlendMode(LayerEntry* layer, i32 mode) {
    // A non-null unlisted layer still takes the new mode; InvalidateLayer then ignores it, so
    // nothing is marked.
    if (!layer || layer->blendMode == mode) return;
    layer->blendMode = mode;
    InvalidateLayer(layer, nullptr);
}

void CLayerManager::SetOpacity(LayerEntry* layer, i32 value) {
    if (!layer) return;
    // Example: 300 becomes 255 and -5 becomes 0 before the comparison, so setting 300 on a layer
    // already at 255 does nothing.
    value = std::clamp(value, 0, 255);
    if (value == layer->opacity) return;
    layer->opacity = value;
    InvalidateLayer(layer, nullptr);
}

i32 CLayerManager::GetOpacity(const LayerEntry* layer) const {
    return layer ? layer->opacity : 0;
}

void CLayerManager::ClearLayerSurface(LayerEntry* layer) {
    if (!layer) return;
    if (ImageSurface* s = layer->GetDrawSurface()) s->Clear();
}

bool CLayerManager::IsChanged() const {
    // A pending full-screen mark or any dirty rectangle counts as a change, even after
    // SetChanged(false).
    if (dirty_ && (dirty_->IsFullScreen() || dirty_->Count() > 0)) return true;
    return changed_;
}

void CLayerManager::InvalidateRect(const Rect* rect, const LayerEntry* layer) {
    if (!dirty_) return;
    if (layer) {
        if (!rect || !IsListed(layer)) return;
        dirty_->AddDirtyRect(Rect{rect->left + layer->position.x, rect->top + layer->position.y,
                                  rect->right + layer->position.x,
                                  rect->bottom + layer->position.y});
    } else if (rect) {
        dirty_->AddDirtyRect(rect);
    } else {
        dirty_->MarkFullScreenDirty();
    }
}

i32 CLayerManager::FreeDirtySlots() const {
    if (!dirty_) return 0;
    // The answer is never negative: a count above kSlots gives 0.
    return std::max(0, DirtyRectList::kSlots - dirty_->Count());
}

void CLayerManager::InvalidateAll() {
    if (dirty_) dirty_->MarkFullScreenDirty();
}

bool CLayerManager::AddLayer(LayerEntry* layer) {
    // An entry whose manager_ is set, here or in another manager, is refused, which keeps each
    // entry in at most one of these lists.
    if (!layer || layer->manager_) return false;
    layers_.push_back(layer);
    layer->manager_ = this;
    // The entry is appended and then sorted stably, so it goes after the existing layers of the
    // same priority.
    SortLayers();
    // Only a visible layer with opacity above 0 is marked; any other layer is listed without
    // marking.
    if (layer->visible && layer->opacity > 0) InvalidateLayer(layer, nullptr);
    return true;
}

bool CLayerManager::RemoveLayer(LayerEntry* layer) {
    if (!IsListed(layer)) return false;
    // The layer's area is marked while IsListed still holds, so what it covered gets composed
    // again.
    if (layer->visible && layer->GetDrawSurface()) InvalidateLayer(layer, nullptr);
    // Here manager_ == this is set only by AddLayer, which also appended the entry, so find does
    // not reach end().
    layers_.erase(std::find(layers_.begin(), layers_.end(), layer));
    layer->manager_ = nullptr;
    return true;
}

void CLayerManager::SortLayers() {
    std::stable_sort(layers_.begin(), layers_.end(), [](const LayerEntry* a, const LayerEntry* b) {
        return a->priority < b->priority;
    });
}

// Every animated draw surface is polled with kSqzKeepFrame, even after one has advanced, and each
// one that advanced is invalidated.
bool CLayerManager::UpdateSqzLayers() {
    bool any = false;
    for (LayerEntry* layer : layers_) {
        ImageSurface* s = layer->GetDrawSurface();
        if (!s || !s->HasAnimation()) continue;
        if (PollSqzFrame(*s, kSqzKeepFrame)) {
            InvalidateLayer(layer, nullptr);
            any = true;
        }
    }
    return any;
}

void CLayerManager::SetPresentMode(i32 mode, d3dDevice* device) {
    // Only stores the values; ComposeFrame and ComposeWhole read them on their next call.
    presentMode_ = mode;
    device_ = device;
}

// Both live until the process ends: entries embedded in other globals may leave the list
// during exit, in any order.
CLayerManager& GetLayerManager() {
    static CLayerManager* const manager = new CLayerManager;
    return *manager;
}

DirtyRectList& GetDirtyRectList() {
    static DirtyRectList* const list = new DirtyRectList;
    return *list;
}

}  // namespace vosk
