#pragma once
// Tells the button press that activates the window (the click on the window in the background
// that brings it forward) from the presses of the window in front, whatever order the window
// system reports the activation and the press in.
//
// A press counts as activating when the window is inactive as the focus events so far told it,
// or when the window system made it no later than the activation it reported: on X11 the window
// manager hands the focus over with the time of the event that moved it, which for a click is the
// press's own, while the focus event itself may come before or after the press. A press on a
// window that was already active (the focus given to it directly, without a hand-over) never
// counts. Main thread only; it sees every event the pump takes, in order.
#include "core/Types.h"

union SDL_Event;

namespace vosk {

class ActivatingPress {
  public:
    // Asks the library for the window system's own events where they carry the times (once the
    // video is up; later calls do nothing).
    void Listen();
    // Every event the pump takes, before it is translated; `window` is the library's id of the
    // program's window.
    void See(const SDL_Event& e, u32 window);
    // The pump has taken every event that was waiting.
    void EndOfBatch();
    // Whether the button press just seen activated the window.
    bool PressActivates() const { return pressActivates_; }

    // Made-up events of the window system (tests): the time it hands the focus over with, and
    // the time of a press; each goes in just before the library's own event for it. False where
    // the window system tells no times.
    static bool PushFocusHandedOver(u32 time);
    static bool PushPress(u32 time);

  private:
    // What the window system's own event just before the library's told: a focus handed over
    // with its time, or a press with its time.
    struct SystemEvent {
        enum class Kind { kNone, kFocusHandedOver, kPress } kind = Kind::kNone;
        u32 time = 0;
    };
    static SystemEvent Read(const SDL_Event& e);

    bool listening_ = false;
    // Until the window system tells otherwise the window counts as active.
    bool active_ = true;
    // The focus came in the events being taken and no hand-over has been paired with it yet.
    bool gainUnpaired_ = false;
    bool activationTimeKnown_ = false;
    u32 activationTime_ = 0;
    SystemEvent last_;
    bool pressActivates_ = false;
};

}  // namespace vosk
