/*
 * Plays a picture's voice on the engine's sound object and, each time playback is polled, copies
 * the engine's voice level, counter and freshness into the record handed over at Start.
 */
#include "script/engine/EngineTalkingVoice.h"

#include "script/engine/EngineSound.h"

namespace vosk {

bool EngineTalkingVoice::Start(const std::string& name, VoiceLevelRecord* levels) {
    levels_ = levels;
    return sound_.PlayPictureVoice(name);
}

void EngineTalkingVoice::Stop() {
    sound_.StopVoice();
    levels_ = nullptr;
}

bool EngineTalkingVoice::IsPlaying() const {
    const bool playing = sound_.IsVoicePlaying();
    if (levels_) {
        const VoiceLevelRecord& from = sound_.VoiceLevel();
        levels_->level = from.level.load();
        levels_->counter = from.counter.load();
        // Once the voice has ended, freshness is forced to 0, so the picture sees no new level.
        levels_->fresh = playing ? from.fresh.load() : u8{0};
    }
    return playing;
}

}  // namespace vosk
