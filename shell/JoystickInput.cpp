/*
 * Turns a controller's button and direction bitmask into keyboard messages. Transitions compares
 * two masks bit by bit against a fixed bit-to-key table. Poll feeds the last and new masks through
 * it, posts the resulting messages to the target queue and keeps the new mask. Start must run
 * before Poll does anything, and Stop releases whatever is still held.
 */
#include "shell/JoystickInput.h"

#include "platform/VirtualKeys.h"

namespace vosk {

namespace {

struct KeyOfBit {
    u32 bit;
    int vk;
};

constexpr KeyOfBit kKeys[] = {
    {kJoyUp, kVkUp},          {kJoyDown, kVkDown},      {kJoyLeft, kVkLeft},
    {kJoyRight, kVkRight},    {kJoyButton1, kVkReturn}, {kJoyButton2, kVkSpace},
    {kJoyButton3, kVkEscape},
};

}  // namespace

std::vector<WindowMessage> JoystickInput::Transitions(u32 from, u32 to) {
    std::vector<WindowMessage> messages;
    for (const KeyOfBit& k : kKeys) {
        const bool was = (from & k.bit) != 0;
        const bool is = (to & k.bit) != 0;
        // Unchanged bits and bits outside the table produce nothing; e.g. from=kJoyUp,
        // to=kJoyUp|kJoyButton1 yields a single key-down for Return.
        if (was == is) continue;
        WindowMessage m;
        m.message = is ? kWmKeyDown : kWmKeyUp;
        m.wParam = static_cast<u64>(k.vk);
        messages.push_back(m);
    }
    return messages;
}

bool JoystickInput::Start(MessageQueue* target, StateReader reader) {
    if (running_) return false;
    target_ = target;
    state_ = 0;
    enabled_ = true;
    if (reader) {
        reader_ = std::move(reader);
    } else {
        if (!controller_.Open()) return false;
        // The lambda captures this; the deleted copy operations keep the object from being copied
        // or moved while the lambda holds that pointer.
        reader_ = [this] { return controller_.ReadState(); };
    }
    running_ = true;
    return true;
}

void JoystickInput::Poll() {
    if (!running_ || !enabled_ || !reader_) return;
    const u32 next = reader_();
    if (target_) {
        for (const WindowMessage& m : Transitions(state_, next)) target_->Post(m);
    }
    state_ = next;
}

void JoystickInput::OnControllersChanged() {
    if (!running_ || controller_.IsAttached()) return;
    (void)controller_.Open();
}

void JoystickInput::Stop() {
    if (!running_) return;
    if (target_) {
        for (const WindowMessage& m : Transitions(state_, 0)) target_->Post(m);
    }
    state_ = 0;
    running_ = false;
    reader_ = {};
    controller_.Close();
}

}  // namespace vosk
