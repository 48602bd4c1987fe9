#include "shell/ShellState.h"

namespace vosk {

ShellState g_Shell;

MovieHooks& GetMovieHooks() {
    static MovieHooks hooks;
    return hooks;
}

bool IsMoviePlaying() {
    const MovieHooks& hooks = GetMovieHooks();
    return hooks.isPlaying && hooks.isPlaying();
}

void StopMovie() {
    const MovieHooks& hooks = GetMovieHooks();
    if (hooks.stop) hooks.stop();
}

}  // namespace vosk
