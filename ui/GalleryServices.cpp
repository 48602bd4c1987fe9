#include "ui/GalleryServices.h"

#include "core/NameSet.h"
#include "stage/EngineTicks.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "script/engine/EngineEnvironment.h"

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

GalleryServices ProcessGalleryServices() {
    GalleryServices services;
    services.seenPictures = &GetSeenPictures();
    services.doubleBuffer = &GetLayerDoubleBuffer();
    services.transitionTicks = &GetEngineTicks().transitionTicks;
    services.bindTransition = BindProcessTransition;
    return services;
}

}  // namespace vosk
