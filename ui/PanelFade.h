#pragma once
// The opening and closing fade shared by the system panels: 64 ticks of 10 ms in, open, then
// 64 ticks out once a close is requested. Input only counts while the panel is open, so a click
// during a fade cannot act on a half-visible panel; a close requested during the opening fade
// waits until the panel is open.
#include "core/Types.h"

namespace vosk {

class PanelFade {
  public:
    enum class State { Opening, Open, Closing };

    // One frame; `nowTicks` is a 10 ms clock. True in the call in which the closing fade begins
    // (the configuration panel reverts its settings then).
    bool Update(u64 nowTicks);
    void RequestClose() { closeRequested_ = true; }
    // Starts the closing fade at once (Esc, the close button, a confirmed slot).
    void Close();

    State state() const { return state_; }
    u8 opacity() const { return opacity_; }
    bool finished() const { return finished_; }
    bool acceptsInput() const { return state_ == State::Open && !finished_; }

  private:
    static constexpr u64 kStep = 4;

    u8 Ramp(u64 nowTicks) const;

    State state_ = State::Opening;
    bool restartClock_ = true;
    bool closeRequested_ = false;
    bool finished_ = false;
    u64 start_ = 0;
    u8 opacity_ = 0;
};

}  // namespace vosk
