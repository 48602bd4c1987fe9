#include "ui/PanelFade.h"

#include <algorithm>

namespace vosk {

u8 PanelFade::Ramp(u64 nowTicks) const {
    const u64 elapsed = nowTicks >= start_ ? nowTicks - start_ : 0;
    return static_cast<u8>(std::min<u64>(elapsed * kStep, 255));
}

void PanelFade::Close() {
    if (finished_ || state_ == State::Closing) return;
    state_ = State::Closing;
    restartClock_ = true;
}

bool PanelFade::Update(u64 nowTicks) {
    if (finished_) return false;
    // The shared counter may have been reset under the fade (the clock restarts with a game):
    // the fade goes on from there instead of waiting for the counter to come back.
    if (nowTicks < start_) start_ = nowTicks;
    if (restartClock_) {
        restartClock_ = false;
        start_ = nowTicks;
        return false;
    }
    bool closeStarted = false;
    switch (state_) {
        case State::Opening:
            opacity_ = Ramp(nowTicks);
            if (opacity_ == 255) {
                state_ = State::Open;
                restartClock_ = true;
            }
            return false;
        case State::Open:
            if (!closeRequested_) return false;
            closeRequested_ = false;
            state_ = State::Closing;
            start_ = nowTicks;
            closeStarted = true;
            [[fallthrough]];
        case State::Closing:
            opacity_ = static_cast<u8>(255 - Ramp(nowTicks));
            if (opacity_ == 0) {
                finished_ = true;
                state_ = State::Open;
            }
            return closeStarted;
    }
    return false;
}

}  // namespace vosk
