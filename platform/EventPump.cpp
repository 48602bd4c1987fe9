#include "platform/EventPump.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <thread>

#include "platform/TextCodec.h"
#include "platform/VirtualKeys.h"

namespace vosk {

namespace {

struct KeyPair {
    SDL_Keycode key;
    int vk;
};

constexpr std::array<KeyPair, 44> kNamedKeys = {{
    {SDLK_BACKSPACE, kVkBack},
    {SDLK_TAB, kVkTab},
    {SDLK_RETURN, kVkReturn},
    {SDLK_KP_ENTER, kVkReturn},
    {SDLK_LSHIFT, kVkShift},
    {SDLK_RSHIFT, kVkShift},
    {SDLK_LCTRL, kVkControl},
    {SDLK_RCTRL, kVkControl},
    {SDLK_LALT, kVkMenu},
    {SDLK_RALT, kVkMenu},
    {SDLK_PAUSE, kVkPause},
    {SDLK_CAPSLOCK, kVkCapital},
    {SDLK_ESCAPE, kVkEscape},
    {SDLK_SPACE, kVkSpace},
    {SDLK_PAGEUP, kVkPrior},
    {SDLK_PAGEDOWN, kVkNext},
    {SDLK_END, kVkEnd},
    {SDLK_HOME, kVkHome},
    {SDLK_LEFT, kVkLeft},
    {SDLK_UP, kVkUp},
    {SDLK_RIGHT, kVkRight},
    {SDLK_DOWN, kVkDown},
    {SDLK_PRINTSCREEN, kVkSnapshot},
    {SDLK_INSERT, kVkInsert},
    {SDLK_DELETE, kVkDelete},
    {SDLK_APPLICATION, kVkApps},
    {SDLK_MENU, kVkApps},
    {SDLK_KP_MULTIPLY, kVkMultiply},
    {SDLK_KP_PLUS, kVkAdd},
    {SDLK_KP_MINUS, kVkSubtract},
    {SDLK_KP_PERIOD, kVkDecimal},
    {SDLK_KP_DIVIDE, kVkDivide},
    {SDLK_KP_0, kVkNumpad0},
    {SDLK_KP_1, kVkNumpad0 + 1},
    {SDLK_KP_2, kVkNumpad0 + 2},
    {SDLK_KP_3, kVkNumpad0 + 3},
    {SDLK_KP_4, kVkNumpad0 + 4},
    {SDLK_KP_5, kVkNumpad0 + 5},
    {SDLK_KP_6, kVkNumpad0 + 6},
    {SDLK_KP_7, kVkNumpad0 + 7},
    {SDLK_KP_8, kVkNumpad0 + 8},
    {SDLK_KP_9, kVkNumpad0 + 9},
    {SDLK_AC_BACK, kVkEscape},
    {SDLK_SELECT, kVkReturn},
}};

constexpr std::array<SDL_Keycode, 12> kFunctionKeys = {SDLK_F1, SDLK_F2,  SDLK_F3,  SDLK_F4,
                                                       SDLK_F5, SDLK_F6,  SDLK_F7,  SDLK_F8,
                                                       SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

u32 ModifiersOf(Uint16 mod) {
    u32 result = 0;
    if (mod & KMOD_SHIFT) result |= kModShift;
    if (mod & KMOD_CTRL) result |= kModControl;
    if (mod & KMOD_ALT) result |= kModAlt;
    return result;
}

Uint16 PlatformModifiers(u32 modifiers) {
    Uint16 mod = 0;
    if (modifiers & kModShift) mod |= KMOD_LSHIFT;
    if (modifiers & kModControl) mod |= KMOD_LCTRL;
    if (modifiers & kModAlt) mod |= KMOD_LALT;
    return mod;
}

u32 ModifierOfKey(int vk) {
    switch (vk) {
        case kVkShift:
            return kModShift;
        case kVkControl:
            return kModControl;
        case kVkMenu:
            return kModAlt;
        default:
            return 0;
    }
}

// Key data as key messages carry it: repeat count 1, the scan code, Alt held (bit 29), the key
// was already down (bit 30), the key is going up (bit 31).
i64 KeyData(const SDL_KeyboardEvent& e, bool alt, bool up) {
    u64 data = 1 | (static_cast<u64>(e.keysym.scancode & 0xFF) << 16);
    if (alt) data |= 1ull << 29;
    if (e.repeat || up) data |= 1ull << 30;
    if (up) data |= 1ull << 31;
    return static_cast<i64>(data);
}

u32 ButtonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0x01;
        case SDL_BUTTON_RIGHT:
            return 0x02;
        case SDL_BUTTON_MIDDLE:
            return 0x10;
        default:
            return 0;
    }
}

}  // namespace

int VirtualKeyFromPlatformKey(i32 keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return kVkA + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return kVk0 + (keycode - SDLK_0);
    for (size_t i = 0; i < kFunctionKeys.size(); ++i) {
        if (kFunctionKeys[i] == keycode) return kVkF1 + static_cast<int>(i);
    }
    for (const KeyPair& p : kNamedKeys) {
        if (p.key == keycode) return p.vk;
    }
    return 0;
}

i32 PlatformKeyFromVirtualKey(int vk) {
    if (vk >= kVkA && vk < kVkA + 26) return SDLK_a + (vk - kVkA);
    if (vk >= kVk0 && vk < kVk0 + 10) return SDLK_0 + (vk - kVk0);
    if (vk >= kVkF1 && vk <= kVkF12) return kFunctionKeys[static_cast<size_t>(vk - kVkF1)];
    for (const KeyPair& p : kNamedKeys) {
        if (p.vk == vk) return p.key;
    }
    return 0;
}

bool EventPump::IsKeyDown(int vk) const {
    const u32 bit = ModifierOfKey(vk);
    return bit != 0 && (modifiers_ & bit) != 0;
}

bool EventPump::TakeControllerChange() {
    const bool changed = controllerChange_;
    controllerChange_ = false;
    return changed;
}

void EventPump::Post(u32 message, u64 wParam, i64 lParam) {
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.modifiers = modifiers_;
    queue_.Post(m);
}

void EventPump::WaitForEvent(std::chrono::microseconds timeout) {
    if (timeout.count() <= 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless =
        !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
    if (headless) {
        std::this_thread::sleep_for(timeout);
        return;
    }
    // Rounded up: a wait cut short by the millisecond would spin through the last fraction.
    const int ms = static_cast<int>((timeout.count() + 999) / 1000);
    SDL_WaitEventTimeout(nullptr, ms);
    // A wait that leaves the event in the queue leaves the library's end-of-poll mark there too,
    // and the next poll stops at that mark: whatever was pushed or arrived after it (the
    // automation's clicks, the player's input) would wait a whole frame more. A clicked typing
    // line then still typed a frame later, and a second click read on past it.
    SDL_FlushEvent(SDL_POLLSENTINEL);
}

void EventPump::Pump() {
    activation_.Listen();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        activation_.See(e, window_.Id());
        switch (e.type) {
            case SDL_QUIT:
                TranslateQuit();
                break;
            case SDL_WINDOWEVENT:
                TranslateWindow(e);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                TranslateKey(e);
                break;
            case SDL_TEXTINPUT:
                TranslateText(e);
                break;
            case SDL_MOUSEMOTION:
                TranslateMouseMove(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                TranslateMouseButton(e);
                break;
            case SDL_MOUSEWHEEL:
                TranslateMouseWheel(e);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                TranslateControllerChange();
                break;
            default:
                break;
        }
    }
    activation_.EndOfBatch();
}

void EventPump::TranslateQuit() {
    Post(kWmQuitSignal, 0, 0);
}

// Nothing is posted: the joystick code asks for changes when it polls.
void EventPump::TranslateControllerChange() {
    controllerChange_ = true;
}

void EventPump::TranslateWindow(const SDL_Event& e) {
    if (e.window.windowID != window_.Id()) return;
    int w = 0, h = 0;
    window_.ClientSize(&w, &h);
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            Post(kWmPaint, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            window_.NoteGeometry();
            window_.NoteMoved();
            Post(kWmMove, 0, PackPoint(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Any change of size, the program's own too: the sizing message is only for the
            // window system's (RESIZED below), but the program's size arriving here ends its
            // settling all the same.
            window_.NoteGeometry();
            window_.NoteSizeChanged(w, h);
            Post(kWmSize, window_.IsMaximised() ? kSizeMaximised : kSizeRestored, PackPoint(w, h));
            break;
        case SDL_WINDOWEVENT_RESIZED:
            // The sizing message tells of the user's resizing only, never of the sizes the
            // window passes through on a switch the program made.
            // The window system tells no dragged side: the window tells it from the pointer
            // and the sides that moved.
            if (window_.IsUserResize(e.window.data1, e.window.data2)) {
                const int edge = window_.TakeDraggedEdge(e.window.data1, e.window.data2);
                Post(kWmSizing, static_cast<u64>(edge), PackPoint(e.window.data1, e.window.data2));
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Post(kWmSize, kSizeMinimised, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            Post(kWmSize, kSizeMaximised, PackPoint(w, h));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            window_.NoteGeometry();
            Post(kWmSize, kSizeRestored, PackPoint(w, h));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(kWmActivateApp, 1, 0);
            Post(kWmActivate, kActivateActive, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(kWmActivate, kActivateInactive, 0);
            Post(kWmActivateApp, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(kWmClose, 0, 0);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // No message: the 100 ms timer reads the pointer wherever it is.
            window_.NotePointerLeft();
            break;
        default:
            break;
    }
}

void EventPump::TranslateKey(const SDL_Event& e) {
    if (e.key.windowID != 0 && e.key.windowID != window_.Id()) return;
    const int vk = VirtualKeyFromPlatformKey(e.key.keysym.sym);
    const bool down = e.type == SDL_KEYDOWN;
    const u32 bit = ModifierOfKey(vk);
    // The event's own modifier state, so that made-up events count as real ones.
    modifiers_ = ModifiersOf(e.key.keysym.mod);
    if (bit) modifiers_ = down ? (modifiers_ | bit) : (modifiers_ & ~bit);
    if (vk == 0) return;
    const bool alt = (modifiers_ & kModAlt) != 0 || vk == kVkMenu;
    const bool system = alt || vk == kVkF1 + 9;  // F10 is a system key too
    u32 message = down ? kWmKeyDown : kWmKeyUp;
    if (system) message = down ? kWmSysKeyDown : kWmSysKeyUp;
    Post(message, static_cast<u64>(vk), KeyData(e.key, alt, !down));
}

void EventPump::TranslateText(const SDL_Event& e) {
    if (e.text.windowID != 0 && e.text.windowID != window_.Id()) return;
    for (const u32 codePoint : Utf8CodePoints(e.text.text)) Post(kWmChar, codePoint, 0);
}

void EventPump::TranslateMouseMove(const SDL_Event& e) {
    if (e.motion.windowID != window_.Id()) return;
    window_.NotePointer(e.motion.x, e.motion.y);
    Post(kWmMouseMove, buttons_, PackPoint(e.motion.x, e.motion.y));
}

void EventPump::TranslateMouseButton(const SDL_Event& e) {
    if (e.button.windowID != window_.Id()) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const u32 bit = ButtonBit(e.button.button);
    if (bit == 0) return;
    buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
    window_.NotePointer(e.button.x, e.button.y);
    u32 message = 0;
    if (e.button.button == SDL_BUTTON_LEFT) {
        const bool twice = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        message = twice ? kWmLButtonDoubleClick : (down ? kWmLButtonDown : kWmLButtonUp);
    } else if (e.button.button == SDL_BUTTON_RIGHT) {
        message = down ? kWmRButtonDown : kWmRButtonUp;
    } else {
        message = down ? kWmMButtonDown : kWmMButtonUp;
    }
    if (EatsActivatingClick(message, down)) return;
    Post(message, buttons_, PackPoint(e.button.x, e.button.y));
}

// Only the press: the window system drops the one button message that activated the window,
// and the button's release is a message of its own that goes on. A right click that brings the
// window forward so opens the popup menu on its release, as it does in the window in front. The
// release of an activating left press shows nothing: a release only ends what a press began (a
// drag, a button or menu item held, a panel entry pressed), and here no press was seen.
bool EventPump::EatsActivatingClick(u32 message, bool down) {
    if (!down || !activation_.PressActivates() || !mouseActivate_) return false;
    WindowMessage ask;
    ask.message = kWmMouseActivate;
    ask.lParam = static_cast<i64>(message) << 16 | kHitClient;
    ask.modifiers = modifiers_;
    return mouseActivate_(ask) == kMaActivateAndEat;
}

void EventPump::TranslateMouseWheel(const SDL_Event& e) {
    if (e.wheel.windowID != window_.Id()) return;
    int notches = e.wheel.y;
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    if (notches == 0) return;
    int x = 0, y = 0;
    window_.PointerPosition(&x, &y);
    const u64 delta = static_cast<u16>(static_cast<i16>(notches * 120));
    Post(kWmMouseWheel, (delta << 16) | buttons_, PackPoint(x, y));
}

void InjectKey(const PlatformWindow& window, int vk, u32 modifiers, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window.Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = PlatformKeyFromVirtualKey(vk);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod = PlatformModifiers(modifiers);
    SDL_PushEvent(&e);
}

void InjectMouseButton(const PlatformWindow& window, int button, int x, int y, bool down,
                       int clicks, u32 time) {
    if (down && time != 0) (void)ActivatingPress::PushPress(time);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window.Id();
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void InjectMouseMove(const PlatformWindow& window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window.Id();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void InjectMouseWheel(const PlatformWindow& window, int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window.Id();
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

namespace {

void InjectWindowEvent(const PlatformWindow& window, Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window.Id();
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
}

}  // namespace

void InjectFocus(const PlatformWindow& window, bool gained) {
    InjectWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void InjectFocusHandOver(const PlatformWindow& window, u32 time) {
    (void)ActivatingPress::PushFocusHandedOver(time);
    InjectWindowEvent(window, SDL_WINDOWEVENT_TAKE_FOCUS);
}

void InjectWindowClose(const PlatformWindow& window) {
    InjectWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

void InjectWindowResized(const PlatformWindow& window, int width, int height) {
    InjectWindowEvent(window, SDL_WINDOWEVENT_RESIZED, width, height);
}

void InjectQuitSignal() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace vosk
