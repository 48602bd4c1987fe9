/*
 * Sends formatted diagnostic text to a replaceable sink or to standard error, to a log file and to
 * message boxes, and measures the time between two calls. Settings and the timing start live in
 * one shared state guarded by a single mutex. Every entry point takes that lock, except the
 * message-box ones. StartTiming must come before EndTiming or EndTimingBox, which compare the
 * counter with the stored start.
 */
#include "core/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/MessageBox.h"

namespace vosk {
namespace {

// Microseconds, matching the default frequency of 1000000 ticks per second.
u64 MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>(now.tv_sec) * 1000000u + static_cast<u64>(now.tv_nsec) / 1000u;
}

struct DebugState {
    std::mutex mutex;
    std::string logPath = kDebugLogName;
    bool firstLogLine = true;
    std::function<void(const std::string&)> sink;
    std::function<u64()> counter;
    u64 frequency = 1000000;
    u64 start = 0;
    u64 elapsed = 0;
};

// Never destroyed: destructors of other globals may still log while the program exits.
DebugState& State() {
    static DebugState* state = new DebugState;
    return *state;
}

// vsnprintf returns the length it wanted, so the copy is capped: longer output keeps its first
// kDebugTextLimit characters. An encoding error gives an empty string.
std::string FormatText(const char* format, va_list args) {
    char buffer[kDebugTextLimit + 1];
    const int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    if (n < 0) return {};
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(n), kDebugTextLimit));
}

// Callers hold the state's lock.
void SendToDebugOutput(DebugState& state, const std::string& text) {
    // The sink runs under the non-recursive lock, so calling these logging functions from it would
    // block.
    if (state.sink) {
        state.sink(text);
        return;
    }
    std::fputs(text.c_str(), stderr);
}

u64 ReadCounter(DebugState& state) {
    return state.counter ? state.counter() : MonotonicMicroseconds();
}

std::string TimingLine(const char* label) {
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.elapsed = ReadCounter(state) - state.start;
    // At the default frequency there are 1000 ticks per ms, so 2500000 elapsed ticks print 2500
    // msec. A frequency below 1000 makes this zero, and the line prints 0.
    const u64 ticksPerMs = state.frequency / 1000;
    const u64 ms = ticksPerMs ? state.elapsed / ticksPerMs : 0;
    char buffer[kDebugTextLimit + 1];
    std::snprintf(buffer, sizeof buffer, "%s : %d msec\n", label ? label : "",
                  static_cast<int>(ms));
    return buffer;
}

void ShowTextTwice(const std::string& text) {
    ShowMessageBox(text, "msgbox", kMbTopmost | kMbTaskModal | kMbIconAsterisk);
    ShowMessageBox(text, "msgbox", kMbTopmost | kMbTaskModal);
}

}  // namespace

void DebugPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    SendToDebugOutput(state, text);
}

void WriteDebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.firstLogLine) {
        // Removing the old file makes each run's log start empty; later lines are appended.
        std::remove(state.logPath.c_str());
        state.firstLogLine = false;
    }
    // Opened and closed per line: every line is on disk when the call returns.
    if (FILE* file = std::fopen(state.logPath.c_str(), "a")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    SendToDebugOutput(state, text);
}

void MsgBoxPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    ShowTextTwice(text);
}

void StartTiming() {
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.start = ReadCounter(state);
}

void EndTiming(const char* label) {
    // The lock is released before DebugPrintf takes it again. Passing the line through "%s" prints
    // a percent sign in the label instead of reading it as a format.
    const std::string line = TimingLine(label);
    DebugPrintf("%s", line.c_str());
}

void EndTimingBox(const char* label) {
    ShowTextTwice(TimingLine(label));
}

void ShowWindowsError(int error) {
    if (error == 0) return;
    char buffer[256] = {};
    const char* text = strerror_r(error, buffer, sizeof buffer);
    ShowMessageBox(text ? text : "", "WINDOWS ERROR", 0);
}

void SetDebugLogPath(const std::string& path) {
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.logPath = path;
    // The next WriteDebugLog removes the file at the new path before it writes.
    state.firstLogLine = true;
}

void SetDebugOutput(std::function<void(const std::string&)> sink) {
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sink = std::move(sink);
}

void SetTimingSource(std::function<u64()> counter, u64 frequency) {
    auto& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.counter = std::move(counter);
    // Clearing the counter restores the monotonic clock and its microsecond frequency. A start
    // taken from the previous counter is still compared with the new one.
    state.frequency = state.counter ? frequency : 1000000;
}

}  // namespace vosk
