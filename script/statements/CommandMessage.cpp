/*
 * Parses the id, voice, speaker and text of a story line. When run, it passes them to the engine's
 * message window together with the pool's read flag for that id.
 */
#include "script/statements/CommandMessage.h"

#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"

namespace vosk {

bool CommandMessage::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Lines shorter than four words keep the id -1 and empty strings.
    if (tokens.size() < 4) return true;
    SetMessageId(ParseIntToken(tokens[0], 0));
    SetVoice(tokens[1]);
    SetSpeakerName(tokens[2]);
    // Runs of blanks on the line arrive as empty words; they collapse into one blank.
    std::string text;
    // For example, the words "Hello", "", "there" join as "Hello there".
    for (size_t i = 3; i < tokens.size(); ++i) {
        if (tokens[i].empty()) continue;
        if (!text.empty()) text += ' ';
        text += tokens[i];
    }
    SetText(text);
    return true;
}

bool CommandMessage::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    const ScriptPool* pool = GetPool();
    // A negative id, such as the unset -1, is never looked up and counts as unread.
    const bool read = pool && messageId_ >= 0 && pool->IsRead(messageId_);
    engine->ShowMessage(messageId_, voice_, speakerName_, text_, read);
    return true;
}

}  // namespace vosk
