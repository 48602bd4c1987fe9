#pragma once
// The settings object of the run. Start-up builds it (after the save folder) and installs it
// here; everything else reaches it through GetParameters. Null before start-up and after the
// exit path has destroyed it, so callers outside the start-up road check for it.
#include "shell/SystemParameters.h"

namespace vosk {

// Not owned.
SystemParameters* GetParameters();
void SetParameters(SystemParameters* parameters);

}  // namespace vosk
