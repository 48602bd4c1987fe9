// Software composition of the layers: the dirty rectangles of a frame, or whole pictures.
#include "graphics/layers/CLayerManager.h"

#include <algorithm>

#include "graphics/layers/SceneHooks.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/BlendBlit.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

// The test is half-open, so rectangles that only share an edge do not overlap: (0, 0, 10, 10) and
// (10, 0, 20, 10) give false.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Accepts only a ready 32-bit surface of exactly the screen size; the whole-picture routines
// return silently for anything else.
bool IsScreenTarget(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32 &&
           s->GetWidth() == ImageSurface::kScreenWidth &&
           s->GetHeight() == ImageSurface::kScreenHeight;
}

}  // namespace

void DrawLayerNormal(ImageSurface* destination, const ImageSurface* source, const Rect& rect,
                     Point at, const LayerEntry& layer) {
    // An unscaled layer is copied opaquely, ignoring opacity and alpha test. A scaled layer blends
    // with its opacity unless alpha test is set, and the alpha-test path takes no opacity.
    if (!layer.scaled) {
        Blit(destination, source, &rect, at.x, at.y);
    } else if (!layer.alphaTest) {
        BlitLayerScaled(destination, source, &rect, &at, layer.opacity);
    } else {
        AlphaTestBlit(destination, source, &rect, at);
    }
}

void DrawLayerBlended(ImageSurface* destination, const ImageSurface* source, const Rect& rect,
                      Point at, const LayerEntry& layer) {
    // An unknown mode falls to default and draws nothing, though ComposeFrame has already counted
    // the layer as drawn.
    switch (layer.blendMode) {
        case kBlendNormal:
            DrawLayerNormal(destination, source, rect, at, layer);
            break;
        case kBlendScreen:
            ScreenBlendBlit(destination, source, &rect, &at, layer.opacity);
            break;
        case kBlendOverlay:
            OverlayBlendBlit(destination, source, &rect, &at, layer.opacity);
            break;
        case kBlendMultiply:
            MultiplyBlendBlit(destination, source, &rect, &at, layer.opacity);
            break;
        case kBlendAdd:
            AddBlendBlit(destination, source, &rect, &at, layer.opacity);
            break;
        default:
            break;
    }
}

ImageSurface* CLayerManager::QualifiedSurface(const LayerEntry& layer, bool includeOverlay,
                                              bool includeExcluded, bool allowLookUp) const {
    // The rules run in this order: visible; composited or forced; a non-zero character serial
    // needs look-up by serial; excluded only when asked; overlay priorities only when asked; then
    // a draw surface must exist.
    if (!layer.visible) return nullptr;
    if (!layer.composited && !layer.forceComposite) return nullptr;
    if (!layer.lookUpBySerial && layer.charSerial != 0) return nullptr;
    if (layer.excluded && !includeExcluded) return nullptr;
    if (!includeOverlay && IsOverlayPriority(layer.priority)) return nullptr;
    ImageSurface* surface = layer.GetDrawSurface();
    if (!surface) return nullptr;
    // With a current scene, a look-up layer is skipped when look-up is not allowed. When it is
    // allowed, the scene's character surface replaces the draw surface, and a failed search falls
    // back to the draw surface. Without hooks or a scene, the draw surface is used as is.
    if (layer.lookUpBySerial && hooks_ && hooks_->HasCurrentScene()) {
        if (!allowLookUp) return nullptr;
        if (ImageSurface* found = hooks_->FindCharacterSurface(layer.charSerial)) return found;
    }
    return surface;
}

bool CLayerManager::ComposeFrame(ImageSurface* destination, bool includeOverlay,
                                 bool includeExcluded, bool allowLookUp) {
    // The device composes the dirty rectangles into the target, which keeps the last frame
    // elsewhere; an empty or full-screen list means the whole picture.
    if (presentMode_ == kPresentDevice)
        return d3dMixAreas(destination, includeOverlay, includeExcluded, allowLookUp,
                           dirty_ ? dirty_->ValidRects() : std::vector<Rect>{});
    // Software mode needs a dirty list; without one nothing is drawn and the answer is false.
    if (!dirty_) return false;
    // The rectangles are widened before the loop, so every clip below uses the widened bounds.
    dirty_->WidenToEvenColumns();
    bool drew = false;
    // Slots are walked by index up to Count, skipping invalid ones. Within each slot the layers go
    // bottom to top, so later ones draw over earlier ones.
    for (i32 slot = 0; slot < dirty_->Count(); ++slot) {
        if (!dirty_->IsValid(slot)) continue;
        const Rect dirty = dirty_->At(slot);
        for (const LayerEntry* layer : layers_) {
            ImageSurface* source =
                QualifiedSurface(*layer, includeOverlay, includeExcluded, allowLookUp);
            if (!source) continue;
            const Rect onScreen = ScreenRect(*layer);
            if (onScreen.IsEmpty() || !Overlaps(onScreen, dirty)) continue;
            drew = true;
            Rect src = layer->sourceRect;
            Point at = layer->position;
            // Example: a layer at x 100 with source left 0 and width 200, against dirty columns
            // 150 to 250. src.left becomes 50 and at.x becomes 150; src.right then shrinks by 300
            // − 250 = 50 to 150, so 100 columns are drawn.
            if (onScreen.left < dirty.left) {
                src.left += dirty.left - onScreen.left;
                at.x = dirty.left;
            }
            if (onScreen.top < dirty.top) {
                src.top += dirty.top - onScreen.top;
                at.y = dirty.top;
            }
            if (onScreen.right > dirty.right) src.right -= onScreen.right - dirty.right;
            if (onScreen.bottom > dirty.bottom) src.bottom -= onScreen.bottom - dirty.bottom;
            if (src.IsEmpty()) continue;
            DrawLayerBlended(destination, source, src, at, *layer);
        }
    }
    return drew;
}

void CLayerManager::RenderLayersTo(ImageSurface* destination, bool includeOverlay,
                                   bool includeExcluded) {
    // Draws over what the destination holds without clearing it, always with the normal-mode
    // choice and with look-up allowed.
    if (!IsScreenTarget(destination)) return;
    for (const LayerEntry* layer : layers_) {
        const ImageSurface* source =
            QualifiedSurface(*layer, includeOverlay, includeExcluded, true);
        if (source)
            DrawLayerNormal(destination, source, layer->sourceRect, layer->position, *layer);
    }
}

void CLayerManager::ComposeWhole(ImageSurface* destination, bool includeOverlay,
                                 bool includeExcluded, bool allowLookUp) {
    if (!IsScreenTarget(destination)) return;
    // The device rounds its blends differently from the processor's routines: a copy of the
    // frame has to be mixed where the frame is.
    if (presentMode_ == kPresentDevice &&
        d3dMix(destination, includeOverlay, includeExcluded, allowLookUp))
        return;
    // The software path clears to zero first, also after d3dMix refused, so the result does not
    // depend on what the destination held before.
    destination->Clear();
    for (const LayerEntry* layer : layers_) {
        const ImageSurface* source =
            QualifiedSurface(*layer, includeOverlay, includeExcluded, allowLookUp);
        if (source)
            DrawLayerBlended(destination, source, layer->sourceRect, layer->position, *layer);
    }
}

void CLayerManager::RenderOverlayTo(ImageSurface* destination, bool secondPriority,
                                    bool includeExcluded) {
    if (!IsScreenTarget(destination)) return;
    const i32 wanted = secondPriority ? kOverlayPriority2 : kOverlayPriority;
    for (const LayerEntry* layer : layers_) {
        // Exact priority, composited and visible are tested before QualifiedSurface, so
        // forceComposite alone does not admit a layer here.
        if (layer->priority != wanted || !layer->composited || !layer->visible) continue;
        const ImageSurface* source = QualifiedSurface(*layer, true, includeExcluded, true);
        if (source)
            DrawLayerNormal(destination, source, layer->sourceRect, layer->position, *layer);
    }
}

void CLayerManager::RenderBelowTo(ImageSurface* destination, const Rect& area,
                                  i32 priority) const {
    for (const LayerEntry* layer : layers_) {
        // The list is sorted by priority, so the first layer at or above the limit ends the walk.
        if (layer->priority >= priority) break;
        // Overlay and excluded layers are always left out, and look-up is allowed.
        const ImageSurface* source = QualifiedSurface(*layer, false, false, true);
        if (!source) continue;
        const Rect onScreen = ScreenRect(*layer);
        const Rect shown{std::max(onScreen.left, area.left), std::max(onScreen.top, area.top),
                         std::min(onScreen.right, area.right), std::min(onScreen.bottom, area.bottom)};
        if (shown.IsEmpty()) continue;
        // Example: area (100, 100, 300, 300) and a layer on screen at (50, 150, 250, 350) with
        // source origin (0, 0). Shown is (100, 150, 250, 300), skip is (50, 0) and src is (50, 0,
        // 200, 150). The layer is drawn in its own blend mode at (0, 50) of the destination.
        const Point skip{shown.left - onScreen.left, shown.top - onScreen.top};
        const Rect src{layer->sourceRect.left + skip.x, layer->sourceRect.top + skip.y,
                       layer->sourceRect.left + skip.x + shown.Width(),
                       layer->sourceRect.top + skip.y + shown.Height()};
        DrawLayerBlended(destination, source, src, {shown.left - area.left, shown.top - area.top},
                         *layer);
    }
}

}  // namespace vosk
