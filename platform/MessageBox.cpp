#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/TextCodec.h"

namespace vosk {
namespace {

struct BoxState {
    std::mutex mutex;
    MessageBoxHandler handler;
    MessageBoxHandler presenter;
    SDL_Window* parent = nullptr;
};

// Never destroyed: a destructor of another global may still ask a question at exit.
BoxState& Boxes() {
    static BoxState* state = new BoxState;
    return *state;
}

using ButtonSpec = MessageBoxButton;

std::vector<ButtonSpec> ButtonsOf(u32 flags) {
    switch (flags & kMbButtonMask) {
        case kMbOkCancel:
            return {{kIdOk, "OK"}, {kIdCancel, "Cancel"}};
        case kMbAbortRetryIgnore:
            return {{kIdAbort, "Abort"}, {kIdRetry, "Retry"}, {kIdIgnore, "Ignore"}};
        case kMbYesNoCancel:
            return {{kIdYes, "Yes"}, {kIdNo, "No"}, {kIdCancel, "Cancel"}};
        case kMbYesNo:
            return {{kIdYes, "Yes"}, {kIdNo, "No"}};
        case kMbRetryCancel:
            return {{kIdRetry, "Retry"}, {kIdCancel, "Cancel"}};
        default:
            return {{kIdOk, "OK"}};
    }
}

size_t DefaultIndex(u32 flags, size_t buttonCount) {
    size_t index = 0;
    if ((flags & kMbDefButtonMask) == kMbDefButton2) index = 1;
    if ((flags & kMbDefButtonMask) == kMbDefButton3) index = 2;
    return index < buttonCount ? index : 0;
}

int CloseAnswer(u32 flags) {
    for (const auto& b : ButtonsOf(flags)) {
        if (b.answer == kIdCancel) return kIdCancel;
    }
    if ((flags & kMbButtonMask) == kMbOk) return kIdOk;
    return MessageBoxDefaultAnswer(flags);
}

bool IsHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

Uint32 IconOf(u32 flags) {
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
    const std::string text = Cp932ToUtf8Lossy(request.text);
    const std::string caption = Cp932ToUtf8Lossy(request.caption);
    const auto choices = ButtonsOf(request.flags);
    const size_t defaultIndex = DefaultIndex(request.flags, choices.size());
    const int closeAnswer = CloseAnswer(request.flags);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < choices.size(); ++i) {
        Uint32 buttonFlags = 0;
        if (i == defaultIndex) buttonFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (choices[i].answer == closeAnswer)
            buttonFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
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
    return pressed < 0 ? closeAnswer : pressed;
}

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(u32 flags) {
    return ButtonsOf(flags);
}

size_t MessageBoxDefaultIndex(u32 flags) {
    return DefaultIndex(flags, ButtonsOf(flags).size());
}

int MessageBoxCloseAnswer(u32 flags) {
    return CloseAnswer(flags);
}

void SetMessageBoxPresenter(MessageBoxHandler presenter) {
    auto& boxes = Boxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    boxes.presenter = std::move(presenter);
}

int MessageBoxDefaultAnswer(u32 flags) {
    const auto choices = ButtonsOf(flags);
    return choices[DefaultIndex(flags, choices.size())].answer;
}

void SetMessageBoxParent(SDL_Window* window) {
    auto& boxes = Boxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    boxes.parent = window;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    auto& boxes = Boxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    boxes.handler = std::move(handler);
}

bool MessageBoxHasDisplay() {
    if (IsHeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int WriteMessageBoxToStderr(const MessageBoxRequest& request) {
    const std::string line =
        Cp932ToUtf8Lossy(request.caption) + ": " + Cp932ToUtf8Lossy(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return MessageBoxDefaultAnswer(request.flags);
}

int ShowMessageBox(const std::string& text, const std::string& caption, u32 flags) {
    const MessageBoxRequest request{text, caption, flags};
    MessageBoxHandler handler;
    MessageBoxHandler presenter;
    SDL_Window* parent = nullptr;
    {
        auto& boxes = Boxes();
        std::lock_guard<std::mutex> lock(boxes.mutex);
        handler = boxes.handler;
        presenter = boxes.presenter;
        parent = boxes.parent;
    }
    if (handler) {
        const int answer = handler(request);
        if (answer != 0) return answer;
    }
    if (presenter) {
        // 0: it cannot show the box now (another thread, no window): the system's box does.
        const int answer = presenter(request);
        if (answer != 0) return answer;
    }
    if (MessageBoxHasDisplay()) {
        const int answer = ShowSystemBox(request, parent);
        if (answer >= 0) return answer;
    }
    return WriteMessageBoxToStderr(request);
}

}  // namespace vosk
