#include "script/statements/CommandPlayVoice.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandPlayVoice::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetFileName(tokens[0]);
    return true;
}

bool CommandPlayVoice::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    engine->StopVoice();
    // The engine checks the mute switch itself, with the speaker's voice switch.
    if (!fileName_.empty()) engine->PlayVoice(fileName_);
    return true;
}

}  // namespace vosk
