#pragma once
// An effect layer in a compositor of its own, listed as the program lists it, its changes kept in
// a dirty list that the user empties after each frame as a composition would.
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "stage/effects/EffectServices.h"

namespace vosk::efftest {

struct EffectLayerRig {
    EffectLayerRig() {
        layers.SetDirtyList(&dirty);
        layer.priority = 930000;
        layers.AddLayer(&layer);
    }
    EffectLayerRig(const EffectLayerRig&) = delete;
    EffectLayerRig& operator=(const EffectLayerRig&) = delete;
    // The effects draw on this layer.
    void LendTo(EffectServices& services) {
        services.layers = &layers;
        services.effectLayer = &layer;
    }

    CLayerManager layers;
    DirtyRectList dirty;
    LayerEntry layer;
};

}  // namespace vosk::efftest
