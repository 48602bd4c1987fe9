#pragma once
// The main window's message queue. The platform's events, window timers, the joystick and the
// single-instance listener post into it; the main loop takes messages out in order. Posting is
// safe from any thread; taking is the main thread's.
#include <deque>
#include <mutex>

#include "platform/WindowMessages.h"

namespace vosk {

class MessageQueue {
  public:
    void Post(const WindowMessage& message);
    void Post(u32 message, u64 wParam = 0, i64 lParam = 0);
    // Posts kWmQuit with the exit code as wParam.
    void PostQuit(int exitCode);
    // The oldest message; false when the queue is empty. With remove, it leaves the queue.
    bool Peek(WindowMessage* out, bool remove);
    bool Empty() const;
    size_t Size() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::deque<WindowMessage> messages_;
};

}  // namespace vosk
