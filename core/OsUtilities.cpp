/*
 * Holds a file-writability probe and two linear interpolations; each function stands alone and
 * shares no state with the others.
 */
#include "core/OsUtilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>

namespace vosk {

int TestFileWritable(const char* path) {
    if (!path || !*path) return -1;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    ssize_t written = -1;
    // A write that a signal interrupts before any byte goes out is tried again; any other failure,
    // or a short write, gives -1.
    do {
        written = ::write(fd, "test", 4);
    } while (written < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    return written == 4 && closed ? 0 : -1;
}

int LerpInt(int a, int b, double t) {
    if (a == b) return b;
    // With a = 10, b = 20 and t = 0.25, this is 20 + (-10) * 0.25 = 17.5, which the cast cuts to
    // 17.
    const double value = b + (static_cast<double>(a) - b) * t;
    // Out-of-range results (and NaN) are clamped instead of being undefined.
    if (std::isnan(value)) return b;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

double LerpDouble(double a, double b, double t) {
    return a == b ? a : a + (b - a) * t;
}

}  // namespace vosk
