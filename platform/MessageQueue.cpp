/*
 * Keeps window messages in a mutex-guarded FIFO: every member takes the same lock, so posts from
 * several threads land whole and Peek returns them in posting order.
 */
#include "platform/MessageQueue.h"

namespace vosk {

void MessageQueue::Post(const WindowMessage& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
}

void MessageQueue::Post(u32 message, u64 wParam, i64 lParam) {
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    Post(m);
}

void MessageQueue::PostQuit(int exitCode) {
    // The exit code is sign-extended to 64 bits first, so -1 becomes all ones in wParam and reads
    // back as -1 through an i64 cast.
    Post(kWmQuit, static_cast<u64>(static_cast<i64>(exitCode)), 0);
}

bool MessageQueue::Peek(WindowMessage* out, bool remove) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) return false;
    if (out) *out = messages_.front();
    if (remove) messages_.pop_front();
    return true;
}

bool MessageQueue::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.empty();
}

size_t MessageQueue::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

void MessageQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

}  // namespace vosk
