#pragma once
// A talking picture's voice through the engine's voice channel: the script's voice and the
// picture's share it, so one stops the other. The channel reports its levels into the engine's
// record; each look at whether it plays copies them into the picture's.
#include "stage/TalkingPicture.h"

namespace vosk {

class EngineSound;

class EngineTalkingVoice : public TalkingVoice {
  public:
    explicit EngineTalkingVoice(EngineSound& sound) : sound_(sound) {}

    bool Start(const std::string& name, VoiceLevelRecord* levels) override;
    void Stop() override;
    bool IsPlaying() const override;

  private:
    EngineSound& sound_;
    VoiceLevelRecord* levels_ = nullptr;
};

}  // namespace vosk
