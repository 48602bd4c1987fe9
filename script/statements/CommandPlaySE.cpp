/*
 * Sends the file, loop flag and fades parsed by SoundEffectStatement to the engine's first effect
 * channel when run.
 */
#include "script/statements/CommandPlaySE.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandPlaySE::Execute() {
    if (ScriptEngine* engine = GetEngine())
        engine->PlaySE(GetFileName(), GetLoop(), GetFadeIn(), GetFadeOut());
    return true;
}

}  // namespace vosk
