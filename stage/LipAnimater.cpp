/*
 * Moves a mouth between closed, half and open, one step at a time, from the voice records passed
 * to OnVoiceLevel. The clock never steps it. A record counts only when its counter differs from
 * the last one, and the rise or fall of its level against the last level picks the next state.
 */
#include "stage/LipAnimater.h"

#include "stage/AnimaterNames.h"

namespace vosk {
namespace {

// Mouth state to frame index: closed, half, open, half.
constexpr i32 kMouthFrames[4] = {0, 1, 2, 1};

}  // namespace

LipAnimater::LipAnimater(const std::string& name, const AnimaterServices& services, i32 priority,
                         bool visible, bool drawn)
    : Animater(name, services, priority, visible, drawn) {
    SetUp(priority, false);
    Rewind();
}

void LipAnimater::ShowRestFrame() {
    ImageSurface* closed = FindSequence(MouthPartName(0));
    SetPart(GetPart(), closed ? closed : Blank());
}

// Setting the same state again draws nothing; state 3 maps to the half frame.
void LipAnimater::SetMouth(i32 state) {
    if (state == mouthState_) return;
    mouthState_ = state;
    SelectSequence(MouthPartName(kMouthFrames[state & 3]));
}

void LipAnimater::OnVoiceLevel(const VoiceLevel& voice) {
    const u32 counter = static_cast<u32>(voice.counter);
    if (counter == lastCounter_) return;
    lastCounter_ = counter;
    // A stale record or a quiet level closes the mouth: open goes to half, anything else goes to
    // closed. A rise opens it: closed goes to half, half goes to open. A fall from half closes it
    // only below half the last level, so from 2000 to 900 it closes, since 900 < 1000.
    if (!voice.fresh || voice.level < kOpenLevel)
        SetMouth(mouthState_ == 2 ? 1 : 0);
    else if (voice.level > lastLevel_)
        SetMouth(mouthState_ == 0 ? 1 : 2);
    else
        SetMouth(mouthState_ == 1 && voice.level < lastLevel_ / 2 ? 0 : 1);
    // Kept even when the mouth stays shut, so the next rise is measured from it.
    lastLevel_ = voice.level;
}

}  // namespace vosk
