#pragma once
// A game controller as a keyboard: the directions become the arrow keys and the first three
// buttons Return, Space and Escape, posted as key presses and releases to the main window. The
// program keeps one for the skip test to read but never starts it; once started, the main loop
// polls it once per pass. Main thread only.
#include <functional>
#include <vector>

#include "core/Types.h"
#include "platform/GameController.h"
#include "platform/MessageQueue.h"

namespace vosk {

class JoystickInput {
  public:
    // Reads the state bits of platform/GameController.h; tests hand in their own.
    using StateReader = std::function<u32()>;

    JoystickInput() = default;
    ~JoystickInput() { Stop(); }
    JoystickInput(const JoystickInput&) = delete;
    JoystickInput& operator=(const JoystickInput&) = delete;

    // Starts posting to the queue; false (nothing started) when no controller is connected.
    // A reader given here stands in for the controller.
    [[nodiscard]] bool Start(MessageQueue* target, StateReader reader = {});
    // Pauses or resumes the reading while started.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsRunning() const { return running_; }
    // The buttons and directions held at the last poll, as Transitions reads them.
    u32 GetState() const { return state_; }
    // Reads the state and posts a press or release for each mapped bit that changed.
    void Poll();
    // Controllers came or went: open the first one again.
    void OnControllersChanged();
    // Posts a release for every mapped bit still held and stops.
    void Stop();

    // The key messages that take the state `from` to `to`, in the order up, down, left, right,
    // button 1, button 2, button 3.
    static std::vector<WindowMessage> Transitions(u32 from, u32 to);

  private:
    GameController controller_;
    StateReader reader_;
    MessageQueue* target_ = nullptr;
    u32 state_ = 0;
    bool enabled_ = false;
    bool running_ = false;
};

}  // namespace vosk
