#pragma once
// Makes a write fail for want of room: the process's files may not grow past a limit for a while.
#include <sys/resource.h>

#include <csignal>

namespace vosk::test {

// Runs `write` while no file may grow past `bytes`; the signal for passing the limit is ignored
// meanwhile, so the write fails instead of ending the process. False when the limit could not
// be set (nothing ran then).
template <typename Write>
bool WithFileSizeLimit(rlim_t bytes, Write&& write) {
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, previous);
        return false;
    }
    write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return true;
}

}  // namespace vosk::test
