/*
 * Parses a movie that has a separate sound track. When run, it fills a MovieRequest with the
 * picture, the sound name, rate and channels, the size and the position, and hands it to the
 * engine's PlayMovie.
 */
#include "script/statements/CommandMovie2.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/CommandMovie.h"
#include "sound/MoviePlayer.h"

namespace vosk {

bool CommandMovie2::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // Fewer than six words leave every field at its default, with x and y at -1.
    if (tokens.size() < 6) return true;
    fileName_ = tokens[0];
    width_ = ParseIntToken(tokens[1], ScriptEngine::kScreenWidth);
    height_ = ParseIntToken(tokens[2], ScriptEngine::kScreenHeight);
    soundFileName_ = tokens[3];
    // An unreadable rate or channel count falls back to 48000 or 2; the fields' defaults of 0
    // remain only on lines too short to parse.
    sampleRate_ = ParseIntToken(tokens[4], 48000);
    channels_ = ParseIntToken(tokens[5], 2);
    // Uses CommandMovie's flag rule, so both movie statements read the flag word alike.
    flag_ = tokens.size() < 7 || CommandMovie::ParseMovieFlag(tokens[6]);
    if (tokens.size() >= 8) x_ = ParseIntToken(tokens[7], 0);
    if (tokens.size() >= 9) y_ = ParseIntToken(tokens[8], 0);
    return true;
}

bool CommandMovie2::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    MovieRequest request;
    request.name = fileName_;
    request.soundName = soundFileName_;
    request.soundRate = sampleRate_;
    request.soundChannels = channels_;
    request.interruptible = flag_;
    request.width = width_;
    request.height = height_;
    request.left = x_;
    request.top = y_;
    engine->PlayMovie(request);
    return true;
}

}  // namespace vosk
