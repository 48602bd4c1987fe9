#pragma once
// Waits for a state that another thread or process brings about: the condition is polled until
// it holds. The bound only guards against a state that never comes, so it is generous: a busy
// machine may take many times longer than an idle one.
#include <chrono>
#include <functional>
#include <thread>

namespace vosk::test {

// Whether `condition` held before `bound` ran out, polled every `every`.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::seconds(20),
                       std::chrono::milliseconds every = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

}  // namespace vosk::test
