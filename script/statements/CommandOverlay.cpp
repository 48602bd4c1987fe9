/*
 * Stores up to three overlay picture names and, when run, passes them to the engine. Any pictures
 * the engine could not load are reported.
 */
#include "script/statements/CommandOverlay.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandOverlay::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() >= 3) {
        fg_ = tokens[0];
        bg_ = tokens[1];
        st_ = tokens[2];
    } else if (tokens.size() == 2) {
        bg_ = tokens[0];
        st_ = tokens[1];
    }
    return true;
}

bool CommandOverlay::Execute() {
    if (ScriptEngine* engine = GetEngine())
        ReportPicturesNotLoaded(engine->SetOverlayImage(fg_, bg_, st_));
    return true;
}

}  // namespace vosk
