/*
 * Each accessor hands back the injected object when its pointer is set and the process's own
 * otherwise, so a default-built GalleryServices works on the process's objects.
 * ProcessGalleryServices sets all three pointers explicitly and stores the given transition
 * binding.
 */
#include "ui/GalleryServices.h"

#include <utility>

#include "core/NameSet.h"
#include "stage/EngineTicks.h"
#include "graphics/layers/LayerDoubleBuffer.h"

namespace vosk {

NameSet& GalleryServices::Seen() const {
    return seenPictures ? *seenPictures : GetSeenPictures();
}

LayerDoubleBuffer& GalleryServices::Buffers() const {
    return doubleBuffer ? *doubleBuffer : GetLayerDoubleBuffer();
}

std::atomic<u32>& GalleryServices::Ticks() const {
    return transitionTicks ? *transitionTicks : GetEngineTicks().transitionTicks;
}

GalleryServices ProcessGalleryServices(std::function<void(ScreenTransition&)> bindTransition) {
    GalleryServices services;
    services.seenPictures = &GetSeenPictures();
    services.doubleBuffer = &GetLayerDoubleBuffer();
    services.transitionTicks = &GetEngineTicks().transitionTicks;
    services.bindTransition = std::move(bindTransition);
    return services;
}

}  // namespace vosk
