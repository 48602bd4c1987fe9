/*
 * Builds the six stage layers, each drawing its own surface, and lists them in a layer manager.
 * The constructor gives every layer a 1x1 cleared surface and its normal priority, with all of
 * them kept out of the composition. Attach then makes the stand surface screen-size and lists the
 * layers once. Show switches them into or out of the composition, LiftOverEffects swaps
 * priorities, and Layers hands out the five non-stand layer and surface pairs.
 */
#include "script/engine/StageLayerSet.h"

#include "graphics/layers/CLayerManager.h"

namespace vosk {

StageLayerSet::StageLayerSet() {
    const std::array<i32, kSlots> priorities = {kSkyPriority,    kBackgroundPriority,
                                                kSecondPriority, kThirdPriority,
                                                kStandPriority,  kForegroundPriority};
    for (size_t i = 0; i < layers_.size(); ++i) {
        (void)surfaces_[i].Create(1, 1, 32);
        // Each layer starts on a 1x1 cleared surface, so it has a picture before any record fills
        // it.
        surfaces_[i].Clear();
        layers_[i].AttachSurface(&surfaces_[i], true);
        layers_[i].priority = priorities[i];
        // Every picture but the sky may be partly clear (a background shows the sky above its
        // roofs).
        layers_[i].scaled = i != kSky;
        layers_[i].composited = false;
    }
}

void StageLayerSet::Attach(CLayerManager* manager, i32 width, i32 height) {
    // A second Attach, or a null manager, returns here, so the layers are never listed twice.
    if (manager_ || !manager) return;
    manager_ = manager;
    // The stand layer is always screen-size: the record draws the stage picture into it.
    (void)surfaces_[kStand].Create(width, height, 32);
    surfaces_[kStand].Clear();
    layers_[kStand].AttachSurface(&surfaces_[kStand], true);
    layers_[kStand].visible = true;
    for (LayerEntry& layer : layers_) manager_->AddLayer(&layer);
}

void StageLayerSet::Show(bool shown) {
    for (LayerEntry& layer : layers_) layer.composited = shown;
    if (manager_) manager_->InvalidateAll();
}

void StageLayerSet::LiftOverEffects(bool lifted) {
    // A call with the current value does nothing, which skips the re-sort and the full
    // invalidation.
    if (lifted == lifted_) return;
    lifted_ = lifted;
    const struct {
        Slot slot;
        i32 normal;
        i32 raised;
    } moves[] = {{kBackground, kBackgroundPriority, kLiftedBackgroundPriority},
                 {kSecond, kSecondPriority, kLiftedExtraPriority},
                 {kThird, kThirdPriority, kLiftedExtraPriority},
                 {kForeground, kForegroundPriority, kLiftedForegroundPriority}};
    // The sky and stand layers keep their low priorities, so while the others are lifted these two
    // stay beneath them.
    for (const auto& move : moves) layers_[move.slot].priority = lifted ? move.raised : move.normal;
    if (!manager_) return;
    // The layers are re-sorted after the priorities change, then redrawn in full. Without a
    // manager only the priority fields change.
    manager_->SortLayers();
    manager_->InvalidateAll();
}

void StageLayerSet::InvalidateStand() {
    if (manager_) manager_->InvalidateLayer(&layers_[kStand], nullptr);
}

StageLayers StageLayerSet::Layers() {
    // The stand layer and its surface are left out here; Target and StandLayer reach them.
    return {&layers_[kBackground],   &layers_[kForeground], &layers_[kSky],
            &layers_[kSecond],       &layers_[kThird],      &surfaces_[kBackground],
            &surfaces_[kForeground], &surfaces_[kSky],      &surfaces_[kSecond],
            &surfaces_[kThird]};
}

}  // namespace vosk
