#pragma once
// Message boxes as the engine asks them: a style, a text and a caption in, the pressed button out.
// How a box reaches a person is the platform's business: start-up installs the platform's box as
// the presenter; without one (tools, tests of the lower libraries) "caption: text" goes to
// standard error as it stands and the default button is the answer. Texts are cp932 byte strings.
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

// Box styles and answers, with the values the engine's callers were written against.
enum MessageBoxFlags : u32 {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbButtonMask = 0xF,
    kMbIconHand = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconAsterisk = 0x40,
    kMbIconMask = 0xF0,
    kMbDefButton2 = 0x100,
    kMbDefButton3 = 0x200,
    kMbDefButtonMask = 0xF00,
    kMbTaskModal = 0x2000,
    kMbTopmost = 0x40000,
};

enum MessageBoxAnswer : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7,
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    u32 flags = 0;
};

// Shows the box and returns the answer (one of MessageBoxAnswer).
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

int ShowMessageBox(const std::string& text, const std::string& caption, u32 flags);

// The answer of the button that the style makes the default one (the first unless
// kMbDefButton2 or kMbDefButton3 chooses another that exists).
int MessageBoxDefaultAnswer(u32 flags);

// The buttons a style shows, left to right.
struct MessageBoxButton {
    int answer;
    const char* label;
};
std::vector<MessageBoxButton> MessageBoxButtons(u32 flags);

// The index into MessageBoxButtons(flags) of the default button.
size_t MessageBoxDefaultIndex(u32 flags);

// How boxes are shown on this system; an empty presenter goes back to standard error.
void SetMessageBoxPresenter(MessageBoxHandler presenter);

// Replaces the way boxes are shown (tests, automation); an empty handler goes back to the
// presenter.
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace vosk
