#pragma once
// Binds the screen effects' sounds, background pictures, sound settings and seen-picture record
// to the process's archives, sound device and settings.
#include "stage/effects/EffectServices.h"

namespace vosk {

void BindEffectSoundsAndPictures(EffectServices& effects);

}  // namespace vosk
