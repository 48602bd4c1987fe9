/*
 * Parses a movie line into fields. When run, it copies them into a MovieRequest and plays it
 * through the engine's PlayMovieFromReader, with the flag deciding whether input may end it.
 */
#include "script/statements/CommandMovie.h"

#include "script/engine/ScriptEngine.h"
#include "sound/MoviePlayer.h"

namespace vosk {

bool CommandMovie::ParseMovieFlag(const std::string& token) {
    // For example, "0", "false" and "F" give false, while "1", "yes" and "" give true.
    return token.empty() || (token[0] != '0' && token[0] != 'f' && token[0] != 'F');
}

bool CommandMovie::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() < 4) return true;
    messageId_ = ParseIntToken(tokens[0], 0);
    fileName_ = tokens[1];
    // An unreadable width or height falls back to the engine's screen size.
    width_ = ParseIntToken(tokens[2], ScriptEngine::kScreenWidth);
    height_ = ParseIntToken(tokens[3], ScriptEngine::kScreenHeight);
    // Without a fifth word the movie stays interruptible.
    flag_ = tokens.size() < 5 || ParseMovieFlag(tokens[4]);
    // x and y stay at 0 unless the sixth and seventh words are given.
    if (tokens.size() >= 6) x_ = ParseIntToken(tokens[5], 0);
    if (tokens.size() >= 7) y_ = ParseIntToken(tokens[6], 0);
    return true;
}

bool CommandMovie::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    MovieRequest request;
    request.name = fileName_;
    request.interruptible = flag_;
    request.width = width_;
    request.height = height_;
    request.left = x_;
    request.top = y_;
    engine->PlayMovieFromReader(request);
    return true;
}

}  // namespace vosk
