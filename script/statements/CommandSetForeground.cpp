/*
 * Keeps a stage text for the foreground, hands it to the engine on Execute, and lists its pictures
 * so they can be loaded ahead.
 */
#include "script/statements/CommandSetForeground.h"

#include "core/FileReader.h"
#include "script/engine/ScriptEngine.h"
#include "stage/StageText.h"

namespace vosk {

bool CommandSetForeground::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (!tokens.empty()) SetForegroundText(tokens[0]);
    return true;
}

bool CommandSetForeground::Execute() {
    if (ScriptEngine* engine = GetEngine()) engine->SetForeground(foregroundText_);
    return true;
}

bool CommandSetForeground::CollectImageNames(std::vector<std::string>& names) const {
    if (foregroundText_.empty()) return false;
    std::string sky, main, front;
    // The sky part is split off but not collected; only the main and front parts are appended.
    SplitStageSpec(foregroundText_, &sky, &main, &front);
    const size_t before = names.size();
    for (const std::string* part : {&main, &front})
        if (!part->empty()) names.push_back(StripFilterPrefix(*part));
    // False when both parts were empty, even if the text itself was not.
    return names.size() > before;
}

}  // namespace vosk
