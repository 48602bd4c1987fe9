/*
 * Keeps three installable box handlers in one lock-guarded state that is never destroyed, and
 * offers each box to them in turn: the handler, then the presenter, then the system's box, with
 * standard error as the last resort. ShowMessageBox copies the handlers under the lock and calls
 * them after releasing it. The button helpers work out a style's buttons, its default button and
 * the answer given when the box is closed without one.
 */
#include "core/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace vosk {
namespace {

// An empty member means that stage is skipped; all three are read and written only while mutex is
// held.
struct BoxState {
    std::mutex mutex;
    MessageBoxHandler handler;
    MessageBoxHandler presenter;
    MessageBoxHandler system;
};

// Never destroyed: a destructor of another global may still ask a question at exit.
BoxState& Boxes() {
    static BoxState* state = new BoxState;
    return *state;
}

// The line is built whole so that it goes out in a single write. Example: kMbYesNo | kMbDefButton2
// writes the line and answers kIdNo.
int WriteRawToStderr(const MessageBoxRequest& request) {
    const std::string line = request.caption + ": " + request.text + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return MessageBoxDefaultAnswer(request.flags);
}

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(u32 flags) {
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

// Only an exact match of the default-button bits counts, so 0x300 keeps the first button. Example:
// kMbOkCancel | kMbDefButton3 asks for index 2, which is past the two buttons, so 0 (OK) is used.
size_t MessageBoxDefaultIndex(u32 flags) {
    size_t index = 0;
    if ((flags & kMbDefButtonMask) == kMbDefButton2) index = 1;
    if ((flags & kMbDefButtonMask) == kMbDefButton3) index = 2;
    return index < MessageBoxButtons(flags).size() ? index : 0;
}

int MessageBoxDefaultAnswer(u32 flags) {
    return MessageBoxButtons(flags)[MessageBoxDefaultIndex(flags)].answer;
}

int MessageBoxCloseAnswer(u32 flags) {
    for (const auto& b : MessageBoxButtons(flags)) {
        if (b.answer == kIdCancel) return kIdCancel;
    }
    if ((flags & kMbButtonMask) == kMbOk) return kIdOk;
    return MessageBoxDefaultAnswer(flags);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    auto& boxes = Boxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    boxes.handler = std::move(handler);
}

void SetMessageBoxPresenter(MessageBoxHandler presenter) {
    auto& boxes = Boxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    boxes.presenter = std::move(presenter);
}

void SetSystemMessageBox(MessageBoxHandler show) {
    auto& boxes = Boxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    boxes.system = std::move(show);
}

// The handlers are copied under the lock and called outside it, so a handler may install handlers
// or show another box without deadlocking on the non-recursive mutex.
int ShowMessageBox(const std::string& text, const std::string& caption, u32 flags) {
    const MessageBoxRequest request{text, caption, flags};
    MessageBoxHandler handler;
    MessageBoxHandler presenter;
    MessageBoxHandler system;
    {
        auto& boxes = Boxes();
        std::lock_guard<std::mutex> lock(boxes.mutex);
        handler = boxes.handler;
        presenter = boxes.presenter;
        system = boxes.system;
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
    // The system's answer is returned as it is, 0 included.
    return system ? system(request) : WriteRawToStderr(request);
}

}  // namespace vosk
