/*
 * Every setter follows one order: it finds the part's character layer, has the layer refresh its
 * override before the record changes, applies the change through the layer manager or straight to
 * the record's fields, and afterwards composes the record's picture into the layer. Which of these
 * steps run depends on the record's visibility and on the value set.
 */
#include "stage/AnimaterBinding.h"

#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "stage/Animater.h"
#include "stage/CharacterPartHost.h"

namespace vosk {

CharacterPartHost* AnimaterBinding::FindHost() const {
    // A target serial of 0 means the part follows no character layer, so there is nothing to look
    // up.
    if (!hosts_ || !animator_ || animator_->GetTargetSerial() == 0) return nullptr;
    return hosts_->FindBySerial(animator_->GetTargetSerial());
}

void AnimaterBinding::ComposeIntoLayer(CharacterPartHost* host, LayerEntry* record) const {
    ImageSurface* surface = record->GetDrawSurface();
    if (!surface) return;
    const LayerEntry* main = host->MainRecord();
    // The part is composed only when the layer has no main record or the part lies at or above it.
    // For example, with main priority 100, a part at 101 is composed and one at 99 is not.
    if (!main || main->priority <= record->priority) host->SetPartImage(record, surface);
}

void AnimaterBinding::SetPriority(LayerEntry* record, i32 priority) {
    if (!record) return;
    CharacterPartHost* host = FindHost();
    if (host) host->RefreshOverride();
    if (layers_)
        layers_->SetPriority(record, priority);
    else
        record->priority = priority;
    if (host) ComposeIntoLayer(host, record);
}

void AnimaterBinding::SetOpacity(LayerEntry* record, i32 value) {
    if (!record) return;
    // A hidden record looks up no layer, so its changes leave the character layer alone.
    CharacterPartHost* host = record->visible ? FindHost() : nullptr;
    if (host) host->RefreshOverride();
    if (layers_)
        layers_->SetOpacity(record, value);
    else
        record->opacity = std::clamp(value, 0, 255);
    // The test uses the value as passed, so a fully transparent part is not composed.
    if (host && value > 0) ComposeIntoLayer(host, record);
}

void AnimaterBinding::SetPosition(LayerEntry* record, Point position) {
    if (!record) return;
    CharacterPartHost* host = record->visible ? FindHost() : nullptr;
    if (host) host->RefreshOverride();
    if (layers_)
        layers_->SetPosition(record, &position, false);
    else
        record->position = position;
    if (host) ComposeIntoLayer(host, record);
}

void AnimaterBinding::SetVisible(LayerEntry* record, bool visible) {
    if (!record) return;
    const bool wasVisible = record->visible;
    // The layer is involved only when visibility actually changes: hiding refreshes the override
    // beforehand, and showing composes afterwards.
    CharacterPartHost* host = wasVisible != visible ? FindHost() : nullptr;
    if (host && wasVisible) host->RefreshOverride();
    if (layers_)
        layers_->SetVisible(record, visible);
    else
        record->visible = visible;
    if (host && visible) ComposeIntoLayer(host, record);
}

void AnimaterBinding::SetSurface(LayerEntry* record, ImageSurface* surface) {
    if (!record) return;
    // The override is refreshed only when the record already shows a picture.
    if (record->GetDrawSurface()) {
        if (CharacterPartHost* host = FindHost()) host->RefreshOverride();
    }
    if (layers_) {
        layers_->SetSurface(record, surface);
        return;
    }
    // Without a manager, attaching a surface also makes the record visible and scaled.
    record->AttachSurface(surface, true);
    record->visible = true;
    record->scaled = true;
}

void AnimaterBinding::AddLayer(LayerEntry* record) {
    // Without a manager, adding, removing and invalidating do nothing.
    if (layers_) layers_->AddLayer(record);
}

void AnimaterBinding::RemoveLayer(LayerEntry* record) {
    if (layers_) layers_->RemoveLayer(record);
}

void AnimaterBinding::InvalidateLayer(LayerEntry* record) {
    if (layers_) layers_->InvalidateLayer(record, nullptr);
}

}  // namespace vosk
