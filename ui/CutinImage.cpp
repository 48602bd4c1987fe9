/*
 * Keeps cut-in pictures by name in a map that owns them and shows at most one at a time on a
 * single layer, listed hidden at construction. current_ records the shown name, so that Release
 * and Insert can hide a picture before freeing it and the layer never points at freed memory. With
 * no layer manager, pictures can still be loaded and held, but nothing is ever shown.
 */
#include "ui/CutinImage.h"

#include "core/ArchiveSet.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"

namespace vosk {

CutinImage::CutinImage(CLayerManager* layers, Loader loader)
    : layers_(layers), loader_(std::move(loader)) {
    if (!loader_)
        loader_ = [](ImageSurface& surface, const std::string& name) {
            // The default loader reads the named picture from the second bg archive.
            return LoadPictureFromArchive(&surface, kArchiveBg2, name, true);
        };
    layer_.Init();
    layer_.priority = kPriority;
    if (layers_) {
        layers_->AddLayer(&layer_);
        layers_->SetVisible(&layer_, false);
    }
}

// The layer leaves the manager before the pictures it may point at are freed.
CutinImage::~CutinImage() {
    if (layers_) layers_->RemoveLayer(&layer_);
    ReleaseAll();
}

bool CutinImage::Load(const std::string& name) {
    // A placeholder surface the loader resizes; when loading fails it is dropped and the map stays
    // as it was.
    auto surface = std::make_unique<ImageSurface>(1, 1, 32);
    if (!loader_(*surface, name)) return false;
    Insert(name, std::move(surface));
    return true;
}

void CutinImage::Insert(const std::string& name, std::unique_ptr<ImageSurface> surface) {
    // Hides and frees a shown picture of the same name before the new one takes its place.
    Release(name);
    images_[name] = std::move(surface);
}

void CutinImage::Present(const std::string& name) {
    const auto found = images_.find(name);
    if (found == images_.end() || !layers_) return;
    layers_->SetSurface(&layer_, found->second.get());
    layers_->SetVisible(&layer_, true);
    current_ = name;
}

void CutinImage::HideCurrent() {
    if (layers_ && layers_->IsVisible(&layer_)) layers_->SetVisible(&layer_, false);
    // Cleared even without a layer manager, so a later SetVisible sees no surface and does
    // nothing.
    layer_.visible = false;
    layer_.surface = nullptr;
    current_.clear();
}

void CutinImage::Release(const std::string& name) {
    // Hides only when a picture is shown and it is this one; freeing any other name leaves the
    // layer as it is.
    if (!current_.empty() && name == current_) HideCurrent();
    images_.erase(name);
}

void CutinImage::ReleaseAll() {
    HideCurrent();
    images_.clear();
}

void CutinImage::SetVisible(bool on) {
    if (layers_ && layer_.surface) layers_->SetVisible(&layer_, on);
}

bool CutinImage::IsVisible() const {
    return layers_ && layers_->IsVisible(&layer_);
}

}  // namespace vosk
