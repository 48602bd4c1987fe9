#pragma once
// A mouth that follows the voice: each new level of the voice record opens, half-opens or
// closes it (levels below 800 never open it). It is never stepped by the clock.
#include "stage/Animater.h"
#include "stage/VoiceLevel.h"

namespace vosk {

class LipAnimater : public Animater {
  public:
    // Levels below this keep the mouth shut.
    static constexpr u32 kOpenLevel = 800;

    LipAnimater(const std::string& name, const AnimaterServices& services, i32 priority,
                bool visible, bool drawn);

    void ShowRestFrame() override;
    void Update(u32) override {}
    // The voice step: nothing while the counter is the one seen last.
    void OnVoiceLevel(const VoiceLevel& voice);

    i32 GetMouthState() const { return mouthState_; }

  private:
    void SetMouth(i32 state);

    i32 mouthState_ = 0;  // 0 closed, 1 half, 2 open, 3 half
    u32 lastLevel_ = 0;
    u32 lastCounter_ = 0xFFFFFFFFu;
};

}  // namespace vosk
