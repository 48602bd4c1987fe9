#pragma once
// Turns the platform's events into the main window's messages: keys become kWmKeyDown /
// kWmSysKeyDown (with Alt held) and their releases, mouse buttons, moves and the wheel become the
// mouse messages with client coordinates, window changes become kWmSize, kWmMove, kWmActivate,
// kWmPaint and kWmClose, and a termination signal becomes kWmQuitSignal. Game-controller
// arrivals and departures are counted for the joystick code. Main thread only.
#include <chrono>
#include <functional>

#include "core/Types.h"
#include "platform/ActivatingPress.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"

// The platform's event record; only this layer's own source looks inside it.
union SDL_Event;

namespace vosk {

// Posted when the process is asked to end (SIGINT, SIGTERM): close without asking.
inline constexpr u32 kWmQuitSignal = kWmApp + 2;

class EventPump {
  public:
    EventPump(PlatformWindow& window, MessageQueue& queue) : window_(window), queue_(queue) {}

    // Takes every waiting platform event and posts what it means.
    void Pump();
    // Asked, as the window system asks the window, about a button press that activates the
    // window: kWmMouseActivate with the hit-test code in the low word of lParam and the press's
    // message in the high word. The answer kMaActivateAndEat drops the press (its release is
    // posted); without an answerer every press is posted.
    void SetMouseActivateHandler(std::function<i64(const WindowMessage&)> handler) {
        mouseActivate_ = std::move(handler);
    }
    // The modifier keys held, as the key events so far told it (platform/VirtualKeys.h).
    u32 Modifiers() const { return modifiers_; }
    bool IsKeyDown(int vk) const;
    // Game controllers plugged in or out since the last call.
    bool TakeControllerChange();
    // Sleeps until an event waits or the time is over. Without a display (the dummy and
    // offscreen drivers) nothing can arrive, so it just sleeps.
    void WaitForEvent(std::chrono::microseconds timeout);

  private:
    // One translation per kind of event: each posts the messages its event means, or none for
    // events of another window.
    void TranslateQuit();
    void TranslateControllerChange();
    void TranslateWindow(const SDL_Event& e);
    void TranslateKey(const SDL_Event& e);
    void TranslateText(const SDL_Event& e);
    void TranslateMouseMove(const SDL_Event& e);
    void TranslateMouseButton(const SDL_Event& e);
    void TranslateMouseWheel(const SDL_Event& e);
    // Whether the button message is the press that activated the window and the window eats it.
    bool EatsActivatingClick(u32 message, bool down);
    void Post(u32 message, u64 wParam, i64 lParam);

    PlatformWindow& window_;
    MessageQueue& queue_;
    u32 modifiers_ = 0;
    u32 buttons_ = 0;  // 1 left, 2 right, 0x10 middle, as mouse messages carry them
    ActivatingPress activation_;
    std::function<i64(const WindowMessage&)> mouseActivate_;
    bool controllerChange_ = false;
};

// The virtual key of a platform key code, 0 for keys the program does not know.
int VirtualKeyFromPlatformKey(i32 keycode);
// The platform key code of a virtual key, 0 when there is none.
i32 PlatformKeyFromVirtualKey(int vk);

// Input made up by the program itself (automation, tests): the events go through the same
// translation as real ones. Coordinates are client coordinates of the window.
void InjectKey(const PlatformWindow& window, int vk, u32 modifiers, bool down);
// button: 1 left, 2 middle, 3 right; clicks 2 makes a double click. A press with a `time`
// carries it as the window system's time of the press (where the window system tells times).
void InjectMouseButton(const PlatformWindow& window, int button, int x, int y, bool down,
                       int clicks = 1, u32 time = 0);
// The keyboard's input came to the window (gained) or went elsewhere.
void InjectFocus(const PlatformWindow& window, bool gained);
// The window manager handed the keyboard's input to the window with the time of the event that
// moved it (as it does on every click, and where the window system tells times).
void InjectFocusHandOver(const PlatformWindow& window, u32 time);
void InjectMouseMove(const PlatformWindow& window, int x, int y);
// Positive notches roll away from the user.
void InjectMouseWheel(const PlatformWindow& window, int notches);
void InjectWindowClose(const PlatformWindow& window);
// The window system resized the window to width x height.
void InjectWindowResized(const PlatformWindow& window, int width, int height);
void InjectQuitSignal();

}  // namespace vosk
