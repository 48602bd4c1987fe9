#pragma once
// The first connected game controller, read as a joystick of old: three buttons and four
// directions (from the left stick or the direction pad). Main thread only.
#include "core/Types.h"

namespace vosk {

// State bits, as the joystick code reports them.
enum JoystickBits : u32 {
    kJoyButton1 = 0x01,
    kJoyButton2 = 0x02,
    kJoyButton3 = 0x04,
    kJoyButton4 = 0x08,
    kJoyButton5 = 0x10,
    kJoyButton6 = 0x20,
    kJoyUp = 0x100,
    kJoyDown = 0x200,
    kJoyLeft = 0x400,
    kJoyRight = 0x800,
};

class GameController {
  public:
    GameController() = default;
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The number of connected devices the platform knows as game controllers.
    static int Count();
    // Opens the first game controller; false when there is none.
    [[nodiscard]] bool Open();
    void Close();
    bool IsOpen() const { return controller_ != nullptr; }
    // Whether the opened controller is still connected.
    bool IsAttached() const;
    // The current state: buttons A, B, X (then Y, Back, Start as buttons 4 to 6) and the
    // directions, a stick counting beyond half of its way.
    u32 ReadState() const;

  private:
    void* controller_ = nullptr;
};

// A game controller made in software (tests): connected while it lives, its first button
// pressed and released at will. Needs the platform's video started.
class VirtualGameController {
  public:
    VirtualGameController();
    ~VirtualGameController();
    VirtualGameController(const VirtualGameController&) = delete;
    VirtualGameController& operator=(const VirtualGameController&) = delete;

    bool IsConnected() const { return device_ != nullptr; }
    void SetFirstButton(bool down);

  private:
    int index_ = -1;
    void* device_ = nullptr;
};

}  // namespace vosk
