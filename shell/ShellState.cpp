/*
 * Answers the shell's movie questions through the app globals' movie hooks; an empty hook reads as
 * no movie playing or shown, and makes stopping or keeping one going do nothing.
 */
#include "shell/ShellState.h"

#include "shell/AppGlobals.h"

namespace vosk {

bool IsMoviePlaying() {
    const MovieHooks& hooks = App().movieHooks;
    return hooks.isPlaying && hooks.isPlaying();
}

bool IsMovieShowing() {
    const MovieHooks& hooks = App().movieHooks;
    return IsMoviePlaying() && hooks.picturesShown && hooks.picturesShown() > 0;
}

void StopMovie() {
    const MovieHooks& hooks = App().movieHooks;
    if (hooks.stop) hooks.stop();
}

void KeepMoviePlaying() {
    const MovieHooks& hooks = App().movieHooks;
    if (IsMoviePlaying() && hooks.keepPlaying) hooks.keepPlaying();
}

}  // namespace vosk
