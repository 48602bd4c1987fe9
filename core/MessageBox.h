#pragma once
// Message boxes as the engine asks them: a style, a text and a caption in, the pressed button out.
// A box is offered in turn to the handler (tests, automation), the presenter (drawn in the game
// picture) and the system's box, which start-up installs from the platform; without one (tools,
// tests of the lower libraries) "caption: text" goes to standard error as it stands and the
// default button is the answer. Texts are cp932 byte strings.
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

struct MessageBoxButton {
    int answer;
    const char* label;
};
// The buttons of a box style, in their order.
std::vector<MessageBoxButton> MessageBoxButtons(u32 flags);
// The index of the default button among them.
size_t MessageBoxDefaultIndex(u32 flags);
// The answer when the box is closed without a button (Escape): Cancel where there is one, OK for
// a box with OK alone, else the default button.
int MessageBoxCloseAnswer(u32 flags);

// Answers boxes before they are shown (tests, automation); an empty handler takes it away. A
// handler may return 0 to let the box be shown after all.
void SetMessageBoxHandler(MessageBoxHandler handler);
// Shows the boxes once the game's window exists: drawn in the game picture; 0 when it cannot
// show one now. Empty: the system's box.
void SetMessageBoxPresenter(MessageBoxHandler presenter);
// How the system shows a box (start-up installs the platform's); empty: standard error.
void SetSystemMessageBox(MessageBoxHandler show);

}  // namespace vosk
