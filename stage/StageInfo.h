#pragma once
// What a stage record asks of its owner (the script engine): the two placement flags of stand
// pictures, the voice that plays for lip movement, the speaker-name table, and the per-frame
// work on the character layers.
#include <string>

#include "sound/VoiceLevelRecord.h"

namespace vosk {

class LayerEntry;

class StageInfo {
  public:
    virtual ~StageInfo() = default;

    // Stand pictures are placed by their top-left corner instead of their bottom centre.
    virtual bool IsOverlayShown() const = 0;
    // Stand pictures are placed at the given point as they are.
    virtual bool GetStageFlag() const = 0;
    // The record of the voice channel; null when no voice plays.
    virtual const VoiceLevelRecord* GetVoiceRecord() const = 0;
    // The name of the voice that plays ("speaker=file" or a bare name).
    virtual std::string GetVoiceName() const = 0;
    // A speaker's name as the part names spell it (the speaker-name table); the key as it is by
    // default.
    virtual std::string SpeakerPartName(const std::string& key) const { return key; }
    // The breath effect follows the speaking mouth.
    virtual void CenterBreathEffect(const std::string& name, LayerEntry* part) {
        (void)name;
        (void)part;
    }
    // Every character layer composes its part pictures again (made on first use).
    virtual void ComposeCharacterLayers() {}
};

}  // namespace vosk
