/*
 * Keeps two layers, one for the frame in force and one for the picture set since the last stage
 * change, plus the shared pictures they draw from. Load fills the pending slot, Commit moves it to
 * the shown slot, and Show is the single step that swaps a layer's surface and marks it for
 * redrawing. Attach must come first, because Show does nothing without a manager.
 */
#include "script/engine/FramePicture.h"

#include "core/ArchiveSet.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"

namespace vosk {

void FramePicture::Attach(CLayerManager* layers) {
    for (LayerEntry& layer : layers_) {
        // Leaving the previous manager first keeps a layer from being listed twice.
        if (layer.Manager()) layer.Manager()->RemoveLayer(&layer);
        layer.AttachSurface(nullptr, false);
        layer.priority = kPriority;
        layer.scaled = true;
        if (layers) layers->AddLayer(&layer);
    }
    manager_ = layers;
    shown_.reset();
    pending_.reset();
}

bool FramePicture::Shows(const std::string& name) const {
    if (name.empty()) return false;
    for (const LayerEntry& layer : layers_)
        if (layer.visible && layer.surface && layer.surface->GetName() == name) return true;
    return false;
}

void FramePicture::Clear() {
    Show(kShown, nullptr);
    Show(kPending, nullptr);
    shown_.reset();
    pending_.reset();
}

void FramePicture::DropPending() {
    Show(kPending, nullptr);
    pending_.reset();
}

ImageSurface& FramePicture::Load(const std::string& name, bool nowShown) {
    // A new surface each time: the shown frame may be the one set before.
    auto picture = std::make_shared<ImageSurface>();
    // A picture that cannot be read is still named and kept, but Show attaches only ready
    // pictures, so its layer stays empty.
    if (!LoadPictureFromArchive(picture.get(), kArchiveBg, name, true)) picture->Release();
    picture->SetName(name);
    pending_ = picture;
    Show(kPending, picture.get());
    if (nowShown) {
        shown_ = picture;
        Show(kShown, picture.get());
    }
    return *picture;
}

void FramePicture::Commit() {
    // Nothing set since the last change, or a Load with nowShown, leaves the layers untouched.
    if (pending_ == shown_) return;
    shown_ = pending_;
    Show(kShown, shown_.get());
    // The same picture on both layers would blend its edges twice.
    Show(kPending, nullptr);
}

ImageSurface* FramePicture::Current() const {
    for (const auto* slot : {&pending_, &shown_})
        if (*slot && (*slot)->IsReady()) return slot->get();
    return nullptr;
}

void FramePicture::Show(Slot slot, ImageSurface* picture) {
    LayerEntry& layer = layers_[slot];
    if (!manager_) return;
    // The outgoing surface's area is invalidated before the swap so its pixels get redrawn, and
    // the new surface's area is invalidated after.
    if (layer.visible && layer.surface) manager_->InvalidateLayer(&layer, nullptr);
    if (picture && picture->IsReady()) {
        layer.AttachSurface(picture, true);
        manager_->InvalidateLayer(&layer, nullptr);
    } else {
        layer.AttachSurface(nullptr, false);
    }
}

}  // namespace vosk
