#pragma once
// What the music room uses of the sound channels, so that a test can stand in for them: start a
// track with a fade-in, ask whether its channel still plays, how far it got in the stream's own
// frames and at what rate, fade it out, and attach the meter's level record.
#include <memory>
#include <string>

#include "core/Types.h"

namespace vosk {

class SoundChannelTable;
struct VoiceLevelRecord;

class MusicPlayback {
  public:
    virtual ~MusicPlayback() = default;
    // Starts the music archive's entry, not looping, fading in to full volume by 1 percent per
    // step; the channel (0-9), or -1 when nothing could start.
    virtual int Play(const std::string& name) = 0;
    // Whether the channel still holds a player (the channel table reaps finished ones).
    virtual bool HasPlayer(int channel) const = 0;
    // Frames decoded so far, at the stream's own rate (-1 for an empty channel).
    virtual i64 Position(int channel) const = 0;
    // The stream's own sample rate; 0 when unknown.
    virtual i32 StreamRate(int channel) const = 0;
    // Fades the channel out by 1 percent every 2 ticks, after which it stops.
    virtual void FadeOut(int channel) = 0;
    // Attaches the record to the channel's player and its sound buffer; null detaches.
    virtual void Attach(int channel, VoiceLevelRecord* record) = 0;
};

// Whole seconds of `frames` at `rate`; 0 for a rate of 0 or less or a negative position.
i64 ElapsedSeconds(i64 frames, i32 rate);

// The process's sound channels (or `table`) behind the interface.
std::unique_ptr<MusicPlayback> MakeChannelPlayback(SoundChannelTable* table = nullptr);

}  // namespace vosk
