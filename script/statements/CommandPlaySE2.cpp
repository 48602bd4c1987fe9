/*
 * Sends the file, loop flag and fades parsed by SoundEffectStatement to the engine's second effect
 * channel when run.
 */
#include "script/statements/CommandPlaySE2.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandPlaySE2::Execute() {
    if (ScriptEngine* engine = GetEngine())
        engine->PlaySE2(GetFileName(), GetLoop(), GetFadeIn(), GetFadeOut());
    return true;
}

}  // namespace vosk
