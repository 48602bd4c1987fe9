/*
 * Shows a request either as an SDL message box or, when no display is usable or SDL cannot show
 * one, as a caption-and-text line on standard error whose answer is the default button's. The
 * parent window lives in a mutex-guarded singleton: SetMessageBoxParent writes it, and
 * ShowSystemMessageBox copies it under the lock before building the box, so the lock is not held
 * while a box is up. Texts arrive in CP932 and are turned into UTF-8 on both paths; labels, the
 * default button and the close answer come from the flag helpers of core/MessageBox.h.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/TextCodec.h"

namespace vosk {
namespace {

// The window boxes are shown over; null before the window exists.
struct BoxParent {
    std::mutex mutex;
    SDL_Window* window = nullptr;
};

BoxParent& Parent() {
    // Allocated once and never freed, so it is never destroyed before later users; a
    // function-local static makes the first call's initialisation thread-safe.
    static BoxParent* parent = new BoxParent;
    return *parent;
}

bool IsHeadlessDriver(const char* name) {
    // A null name counts as not headless, so an unset hint falls through to the other checks.
    return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

Uint32 IconOf(u32 flags) {
    // Only the icon bits are compared; no icon or an unknown one gives 0, a box with no icon type
    // flag.
    switch (flags & kMbIconMask) {
        case kMbIconHand:
            return SDL_MESSAGEBOX_ERROR;
        case kMbIconExclamation:
            return SDL_MESSAGEBOX_WARNING;
        case kMbIconAsterisk:
        case kMbIconQuestion:
            return SDL_MESSAGEBOX_INFORMATION;
        default:
            return 0;
    }
}

// -1 when the system could not show the box.
int ShowSystemBox(const MessageBoxRequest& request, SDL_Window* parent) {
    // The converted strings are kept in locals because data.title and data.message point into them
    // until SDL_ShowMessageBox returns.
    const std::string text = Cp932ToUtf8Lossy(request.text);
    const std::string caption = Cp932ToUtf8Lossy(request.caption);
    const auto choices = MessageBoxButtons(request.flags);
    const size_t defaultIndex = MessageBoxDefaultIndex(request.flags);
    const int closeAnswer = MessageBoxCloseAnswer(request.flags);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < choices.size(); ++i) {
        Uint32 buttonFlags = 0;
        // Example: with two buttons and defaultIndex 1, Return presses the second button.
        if (i == defaultIndex) buttonFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (choices[i].answer == closeAnswer)
            buttonFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The button id is the answer itself, so the id SDL reports back needs no mapping.
        buttons.push_back({buttonFlags, choices[i].answer, choices[i].label});
    }
    SDL_MessageBoxData data{};
    data.flags = IconOf(request.flags);
    data.window = parent;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    // SDL reports -1 when the box closes without a button, which becomes the close answer; only a
    // failure to show the box returns -1, so the caller can fall back to stderr.
    return pressed < 0 ? closeAnswer : pressed;
}

}  // namespace

void SetMessageBoxParent(const PlatformWindow* window) {
    auto& parent = Parent();
    std::lock_guard<std::mutex> lock(parent.mutex);
    // Only the native handle is kept, not the PlatformWindow.
    parent.window = window ? window->Native() : nullptr;
}

bool MessageBoxHasDisplay() {
    if (IsHeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) return false;
    // The current driver is only asked for once video is initialised; before that the hint alone
    // decides.
    if (SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset.
    return (x11 && *x11) || (wayland && *wayland);
}

int WriteMessageBoxToStderr(const MessageBoxRequest& request) {
    const std::string line =
        Cp932ToUtf8Lossy(request.caption) + ": " + Cp932ToUtf8Lossy(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return MessageBoxDefaultAnswer(request.flags);
}

int ShowSystemMessageBox(const MessageBoxRequest& request) {
    SDL_Window* window = nullptr;
    {
        auto& parent = Parent();
        std::lock_guard<std::mutex> lock(parent.mutex);
        // Copied under the lock and released before the box is shown, so SetMessageBoxParent on
        // another thread is never blocked by an open box.
        window = parent.window;
    }
    if (MessageBoxHasDisplay()) {
        const int answer = ShowSystemBox(request, window);
        // A negative answer means SDL could not show the box; only then is the line written, so a
        // shown box never also prints.
        if (answer >= 0) return answer;
    }
    return WriteMessageBoxToStderr(request);
}

}  // namespace vosk
