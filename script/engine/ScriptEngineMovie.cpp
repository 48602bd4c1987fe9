/*
 * Plays a movie, clearing the notify message before and after. PlayMovie stops the BGM, sound
 * effects and voice before it auto-saves. PlayMovieFromReader keeps them playing and empties the
 * request's soundName. RunMovie fills in defaults and the music volume, calls the environment's
 * player, logs a failure and redraws everything.
 */
#include "graphics/layers/CLayerManager.h"
#include "graphics/text/CNotifyMessage.h"
#include "script/engine/ScriptEngine.h"
#include "shell/SystemParameters.h"
#include "sound/MoviePlayer.h"

namespace vosk {

void ScriptEngine::PlayMovie(const MovieRequest& request) {
    GetNotifyMessage().Clear(true);
    StopBGM();
    StopSE();
    StopVoice();
    AutoSave();
    RunMovie(request);
    GetNotifyMessage().Clear(false);
}

void ScriptEngine::PlayMovieFromReader(const MovieRequest& request) {
    GetNotifyMessage().Clear(true);
    AutoSave();
    MovieRequest fromReader = request;
    fromReader.soundName.clear();
    RunMovie(fromReader);
    GetNotifyMessage().Clear(false);
}

void ScriptEngine::RunMovie(MovieRequest request) {
    // A negative width or height means the full screen size.
    if (request.width < 0) request.width = kScreenWidth;
    if (request.height < 0) request.height = kScreenHeight;
    request.musicVolume = Setting(&SystemParameters::GetVolumeBGM, 100);
    request.musicMuted = Flag(&SystemParameters::GetMuteBGM, false);
    const bool played = env_.playMovie && env_.playMovie(env_.movies, request);
    if (!played) Log("movie: \"" + request.name + "\" could not be played");
    // What the movie covered is drawn again whole.
    if (env_.layers) env_.layers->InvalidateAll();
}

}  // namespace vosk
