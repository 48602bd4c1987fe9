#include "script/engine/ScriptEngine.h"

namespace vosk {

void ScriptEngine::ResumeSounds() {
    sound_->ResumeSounds();
    backlogRequested_ = false;
}

void ScriptEngine::PlayMovie(const std::string& name) {
    StopBGM();
    StopSE();
    StopVoice();
    AutoSave();
    Log("movie: \"" + name + "\" is not played; movies are not supported yet");
}

}  // namespace vosk
