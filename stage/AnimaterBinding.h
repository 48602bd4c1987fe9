#pragma once
// The link of an animator to the compositor: every change of the animator's part record goes
// through here. With a layer manager the change is the manager's (dirty rectangles included);
// without one the record's fields are set directly. When the record belongs to a character
// layer that can be found, the layer's composed picture is kept current around the change.
#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

class Animater;
class CLayerManager;
class CharacterPartHost;
class CharacterPartHosts;
class ImageSurface;
class LayerEntry;

class AnimaterBinding {
  public:
    AnimaterBinding(Animater* animator, CLayerManager* layers, CharacterPartHosts* hosts)
        : animator_(animator), layers_(layers), hosts_(hosts) {}

    CLayerManager* Layers() const { return layers_; }

    void SetPriority(LayerEntry* record, i32 priority);
    void SetOpacity(LayerEntry* record, i32 value);
    void SetPosition(LayerEntry* record, Point position);
    void SetVisible(LayerEntry* record, bool visible);
    void SetSurface(LayerEntry* record, ImageSurface* surface);
    void AddLayer(LayerEntry* record);
    void RemoveLayer(LayerEntry* record);
    void InvalidateLayer(LayerEntry* record);

  private:
    // The character layer the animator's part belongs to; null when it follows none or the
    // layer cannot be found.
    CharacterPartHost* FindHost() const;
    void ComposeIntoLayer(CharacterPartHost* host, LayerEntry* record) const;

    Animater* animator_;
    CLayerManager* layers_;
    CharacterPartHosts* hosts_;
};

}  // namespace vosk
