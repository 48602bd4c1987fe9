#include "script/engine/ScriptEngine.h"

namespace vosk {

void ScriptEngine::ResumeSounds() {
    sound_->ResumeSounds();
    backlogRequested_ = false;
}

}  // namespace vosk
