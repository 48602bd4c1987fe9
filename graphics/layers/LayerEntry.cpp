/*
 * Gives LayerEntry its initial state, its surface attachment and its choice of the picture to
 * draw, and maps file-name suffixes to blend modes. An entry un-lists itself from its manager when
 * it is destroyed.
 */
#include "graphics/layers/LayerEntry.h"

#include <array>

#include "core/TextToolkit.h"
#include "graphics/layers/CLayerManager.h"

namespace vosk {

i32 BlendModeFromName(const std::string& name) {
    static constexpr std::array<const char*, 4> kSuffixes = {"_sc.png", "_ov.png", "_ml.png",
                                                             "_ad.png"};
    // Suffixes are tried in array order, and the index plus one is the mode: "Sky_OV.PNG" matches
    // "_ov.png" at index 1 and gives 2, kBlendOverlay.
    for (size_t mode = 0; mode < kSuffixes.size(); ++mode) {
        if (EndsWithIgnoringAsciiCase(name, kSuffixes[mode])) return static_cast<i32>(mode) + 1;
    }
    return kBlendNormal;
}

LayerEntry::LayerEntry() {
    Init();
}

LayerEntry::~LayerEntry() {
    if (manager_) manager_->RemoveLayer(this);
}

void LayerEntry::Init() {
    priority = kDefaultLayerPriority;
    surface = nullptr;
    secondSurface = nullptr;
    excluded = false;
    composited = true;
    visible = false;
    scaled = false;
    alphaTest = false;
    position = {};
    sourceRect = {};
    opacity = kUnscaledOpacity;
    rotation = {};
    ownedSurface_.reset();
    blendMode = kBlendNormal;
    charSerial = 0;
    lookUpBySerial = false;
    forceComposite = false;
    showsWhilePaused = false;
    spareRect = {};
}

void LayerEntry::InitWithSurface(ImageSurface* newSurface) {
    Init();
    AttachSurface(newSurface, true);
}

void LayerEntry::AttachSurface(ImageSurface* newSurface, bool reset) {
    surface = newSurface;
    if (!newSurface) {
        visible = false;
        return;
    }
    visible = true;
    if (reset) {
        position = {};
        sourceRect = {0, 0, newSurface->GetWidth(), newSurface->GetHeight()};
    }
    // An unnamed surface keeps the blend mode already set; a named one without a known suffix goes
    // back to kBlendNormal.
    if (!newSurface->GetName().empty()) blendMode = BlendModeFromName(newSurface->GetName());
}

void LayerEntry::ResetSourceRect() {
    sourceRect = surface ? Rect{0, 0, surface->GetWidth(), surface->GetHeight()} : Rect{};
}

void LayerEntry::SetPosition(const Point* point) {
    position = point ? *point : Point{};
}

ImageSurface* LayerEntry::GetDrawSurface() const {
    if (ownedSurface_) return ownedSurface_.get();
    if (secondSurface) return secondSurface;
    return surface;
}

void LayerEntry::SetOwnedSurface(std::unique_ptr<ImageSurface> owned) {
    // Passing null frees the owned picture, so the second or attached surface is drawn again.
    ownedSurface_ = std::move(owned);
}

}  // namespace vosk
