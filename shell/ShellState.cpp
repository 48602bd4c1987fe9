#include "shell/ShellState.h"

#include "shell/AppGlobals.h"

namespace vosk {

bool IsMoviePlaying() {
    const MovieHooks& hooks = App().movieHooks;
    return hooks.isPlaying && hooks.isPlaying();
}

void StopMovie() {
    const MovieHooks& hooks = App().movieHooks;
    if (hooks.stop) hooks.stop();
}

}  // namespace vosk
