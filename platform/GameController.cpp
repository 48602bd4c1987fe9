/*
 * Reads the first SDL game controller as a bitmask of joystick bits, and supplies a software
 * controller for tests through SDL's virtual joysticks. GameController keeps the opened controller
 * as an untyped pointer, so its header needs no SDL. Open closes any earlier controller first, and
 * every method that queries devices first checks that the game-controller subsystem is running.
 * ReadState refreshes the controller state itself, then merges buttons and left-stick directions
 * into one mask.
 */
#include "platform/GameController.h"

#include <SDL.h>

namespace vosk {

namespace {

SDL_GameController* AsController(void* p) {
    return static_cast<SDL_GameController*>(p);
}

// Half of a stick's way, as the old joystick thresholds (a quarter of the range off centre).
constexpr Sint16 kStickThreshold = 16384;

}  // namespace

GameController::~GameController() {
    Close();
}

int GameController::Count() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return 0;
    int count = 0;
    const int joysticks = SDL_NumJoysticks();
    for (int i = 0; i < joysticks; ++i) {
        // Only joysticks SDL recognises as game controllers are counted.
        if (SDL_IsGameController(i)) ++count;
    }
    return count;
}

bool GameController::Open() {
    Close();
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    const int joysticks = SDL_NumJoysticks();
    // The loop stops at the first controller that opens; one that fails to open is skipped and the
    // next is tried.
    for (int i = 0; i < joysticks && !controller_; ++i) {
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
    return controller_ != nullptr;
}

void GameController::Close() {
    if (controller_) SDL_GameControllerClose(AsController(controller_));
    controller_ = nullptr;
}

bool GameController::IsAttached() const {
    return controller_ && SDL_GameControllerGetAttached(AsController(controller_));
}

u32 GameController::ReadState() const {
    if (!controller_) return 0;
    SDL_GameController* c = AsController(controller_);
    // The refresh makes readings current even when no events have been pumped.
    SDL_GameControllerUpdate();
    struct ButtonBit {
        SDL_GameControllerButton button;
        u32 bit;
    };
    static constexpr ButtonBit kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, kJoyButton1},      {SDL_CONTROLLER_BUTTON_B, kJoyButton2},
        {SDL_CONTROLLER_BUTTON_X, kJoyButton3},      {SDL_CONTROLLER_BUTTON_Y, kJoyButton4},
        {SDL_CONTROLLER_BUTTON_BACK, kJoyButton5},   {SDL_CONTROLLER_BUTTON_START, kJoyButton6},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kJoyUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kJoyDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kJoyLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kJoyRight},
    };
    u32 state = 0;
    for (const ButtonBit& b : kButtons) {
        // The direction pad and the stick set the same direction bits, so either one works.
        if (SDL_GameControllerGetButton(c, b.button)) state |= b.bit;
    }
    const Sint16 x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    // The SDL y axis grows downward, so negative is up; a reading of exactly the threshold does
    // not count.
    if (x < -kStickThreshold) state |= kJoyLeft;
    if (x > kStickThreshold) state |= kJoyRight;
    if (y < -kStickThreshold) state |= kJoyUp;
    if (y > kStickThreshold) state |= kJoyDown;
    return state;
}

VirtualGameController::VirtualGameController() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    constexpr int kAxes = SDL_CONTROLLER_AXIS_MAX;
    constexpr int kButtons = SDL_CONTROLLER_BUTTON_MAX;
    // Creates a virtual device with every controller axis and button and no hats; on failure,
    // index_ stays negative and nothing is opened.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kAxes, kButtons, 0);
    // SDL_JoystickSetVirtualButton needs an open device, so it is opened right away.
    if (index_ >= 0) device_ = SDL_JoystickOpen(index_);
}

VirtualGameController::~VirtualGameController() {
    if (device_) SDL_JoystickClose(static_cast<SDL_Joystick*>(device_));
    // The device is closed before the virtual joystick is detached.
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
}

void VirtualGameController::SetFirstButton(bool down) {
    if (!device_) return;
    // Button A is what ReadState reports as kJoyButton1.
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(device_), SDL_CONTROLLER_BUTTON_A,
                                 down ? 1 : 0);
    // The update applies the new button state at once, so the next ReadState sees it.
    SDL_JoystickUpdate();
}

}  // namespace vosk
