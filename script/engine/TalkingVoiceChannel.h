#pragma once
// A talking picture's voice on a sound channel of its own, beside the engine's four: a line's
// voice, the speakers' voice switches and the engine's own stops leave it alone, and ending it
// leaves the line's voice alone. It plays at the voice volume setting, into the picture's own
// level record, and not at all while voices are muted.
//
// Main thread only. A null table plays nothing; null settings read as full volume, not muted.
#include "stage/TalkingPicture.h"

namespace vosk {

class SoundChannelTable;
class SystemParameters;

class TalkingVoiceChannel : public TalkingVoice {
  public:
    TalkingVoiceChannel(SoundChannelTable* table, const SystemParameters* parameters)
        : table_(table), parameters_(parameters) {}
    ~TalkingVoiceChannel() override;
    TalkingVoiceChannel(const TalkingVoiceChannel&) = delete;
    TalkingVoiceChannel& operator=(const TalkingVoiceChannel&) = delete;

    bool Start(const std::string& name, VoiceLevelRecord* levels) override;
    void Stop() override;
    bool IsPlaying() const override;

    // The table reports a finished channel before it hands the index on: ours is forgotten.
    void OnChannelFinished(int index);
    // The voice setting and mute switch as they stand now reach the voice that plays.
    void ApplySettings();
    // The channel the voice plays on, -1 for none.
    int Channel() const { return channel_; }

  private:
    i32 Volume() const;
    bool Muted() const;

    SoundChannelTable* table_;
    const SystemParameters* parameters_;
    int channel_ = -1;
};

}  // namespace vosk
