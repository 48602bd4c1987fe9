#include "platform/ActivatingPress.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace vosk {

void ActivatingPress::Listen() {
    if (listening_ || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    listening_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

ActivatingPress::SystemEvent ActivatingPress::Read(const SDL_Event& e) {
    SystemEvent seen;
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* message = e.syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) return seen;
    const XEvent& x = message->msg.x11.event;
    if (x.type == ButtonPress) {
        seen.kind = SystemEvent::Kind::kPress;
        seen.time = static_cast<u32>(x.xbutton.time);
    } else if (x.type == ClientMessage && x.xclient.format == 32) {
        // Which client message it was, the library's own event that follows tells.
        seen.kind = SystemEvent::Kind::kFocusHandedOver;
        seen.time = static_cast<u32>(x.xclient.data.l[1]);
    }
#else
    (void)e;
#endif
    return seen;
}

void ActivatingPress::See(const SDL_Event& e, u32 window) {
    if (e.type == SDL_SYSWMEVENT) {
        last_ = Read(e);
        return;
    }
    const SystemEvent before = last_;
    last_ = {};
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == window) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                active_ = true;
                gainUnpaired_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                active_ = false;
                gainUnpaired_ = false;
                break;
            case SDL_WINDOWEVENT_TAKE_FOCUS:
                // The window manager hands the focus over on every click, to the window in front
                // too: only the hand-over that goes with the window's activation, before or after
                // the focus event, counts. Time 0 is "now" to the window system: nothing to pair.
                if ((!active_ || gainUnpaired_) &&
                    before.kind == SystemEvent::Kind::kFocusHandedOver && before.time != 0) {
                    activationTimeKnown_ = true;
                    activationTime_ = before.time;
                }
                gainUnpaired_ = false;
                break;
            default:
                break;
        }
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == window) {
        // The window system's times wrap around: compared as a signed distance.
        const bool madeByActivation = activationTimeKnown_ &&
                                      before.kind == SystemEvent::Kind::kPress &&
                                      static_cast<i32>(before.time - activationTime_) <= 0;
        pressActivates_ = !active_ || madeByActivation;
    }
}

// The window manager moves the focus for a click with two requests in a row, the focus and the
// hand-over, and the window system delivers their events to the program together. A focus that
// came without its hand-over among the events waiting was given without one: directly by another
// program (or by a window manager that gives it to the window under the pointer), and the window
// is active from then on. The hand-over the window manager sends with a later click on it, with
// that press's own time, is no activation: paired with such a gain it would eat the click.
void ActivatingPress::EndOfBatch() {
    gainUnpaired_ = false;
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool PushSystemEvent(const XEvent& x) {
    SDL_SysWMmsg message{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event = x;
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    e.syswm.msg = &message;
    return SDL_PushEvent(&e) > 0;
}
#endif

}  // namespace

bool ActivatingPress::PushFocusHandedOver(u32 time) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XEvent x{};
    x.type = ClientMessage;
    x.xclient.format = 32;
    x.xclient.data.l[1] = static_cast<long>(time);
    return PushSystemEvent(x);
#else
    (void)time;
    return false;
#endif
}

bool ActivatingPress::PushPress(u32 time) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XEvent x{};
    x.type = ButtonPress;
    x.xbutton.time = time;
    return PushSystemEvent(x);
#else
    (void)time;
    return false;
#endif
}

}  // namespace vosk
