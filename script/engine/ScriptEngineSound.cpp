/*
 * Resumes the sounds, refreshes which game menu items are enabled and clears any pending backlog
 * request.
 */
#include "script/engine/ScriptEngine.h"

namespace vosk {

void ScriptEngine::ResumeSounds() {
    sound_->ResumeSounds();
    UpdateGameMenuEnabling();
    backlogRequested_ = false;
}

}  // namespace vosk
