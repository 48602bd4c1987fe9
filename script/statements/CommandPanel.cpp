/*
 * Parses the panel mode, rate and picture, then hands them to the engine's SetPanelMode with its
 * last argument false.
 */
#include "script/statements/CommandPanel.h"

#include "script/engine/ScriptEngine.h"

namespace vosk {

bool CommandPanel::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.empty()) return true;
    mode_ = ParseIntToken(tokens[0], 0);
    // A missing second word and an unreadable one both give -1.
    panelArg_ = tokens.size() >= 2 ? ParseIntToken(tokens[1], -1) : -1;
    // Without a third word the picture name stays empty.
    if (tokens.size() >= 3) fileName_ = tokens[2];
    return true;
}

bool CommandPanel::Execute() {
    if (ScriptEngine* engine = GetEngine())
        engine->SetPanelMode(mode_, panelArg_, fileName_, false);
    return true;
}

}  // namespace vosk
