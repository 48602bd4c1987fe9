#pragma once
// An effect sound played through a sound clip of the sound device.
#include <memory>
#include <string>

#include "stage/effects/EffectServices.h"

namespace vosk {

class CSoundDevice;
class FileReader;

// The clip of entry `name` of the reader (a WAV file); null when it does not load.
std::unique_ptr<EffectSound> LoadClipEffectSound(CSoundDevice* device, FileReader* reader,
                                                 const std::string& name);

}  // namespace vosk
