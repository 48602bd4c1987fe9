#pragma once
// How an animated part of a character layer reaches the screen. The part record of such an
// animator carries the layer's serial, and the compositor leaves records with a serial and no
// look-up flag out: the part is drawn into the character layer's own picture instead. The
// animator finds its layer through CharacterPartHosts, which the owner of the character layers
// (the script engine's character-layer manager) hands to the stage; without it the part of a
// character layer is never seen.
#include "core/Types.h"

namespace vosk {

class ImageSurface;
class LayerEntry;

class CharacterPartHost {
  public:
    virtual ~CharacterPartHost() = default;
    // The layer rebuilds its composed picture (its whole area is composed again).
    virtual void RefreshOverride() = 0;
    // Inserts or replaces the picture of one part record in the layer's part map.
    virtual void SetPartImage(LayerEntry* part, ImageSurface* surface) = 0;
    // The layer's main record; null when it has none.
    virtual const LayerEntry* MainRecord() const = 0;
};

class CharacterPartHosts {
  public:
    virtual ~CharacterPartHosts() = default;
    // The character layer of that serial; null when there is none.
    virtual CharacterPartHost* FindBySerial(u32 serial) = 0;
};

}  // namespace vosk
