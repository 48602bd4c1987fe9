#pragma once
// Reports from places that have nobody to return an error to: lines for the debug output,
// lines appended to "log.txt", message boxes and a pair of timing routines. None of them changes
// what the program does. All of them may be called from any thread; each call's text stays whole.
#include <functional>
#include <string>

#include "core/Types.h"

namespace vosk {

// The log file's name; it lies beside the program.
inline constexpr char kDebugLogName[] = "log.txt";

// Every formatted text is cut at this many bytes.
inline constexpr size_t kDebugTextLimit = 1024;

// Sends the formatted text to the debug output.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends the formatted text to "log.txt" (the first call of a run starts the file afresh) and
// sends it to the debug output. The format brings its own line feed. When the file cannot be
// opened, only the debug output gets the text.
void WriteDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows the formatted text in a box titled "msgbox" (twice: with an information icon, then
// without).
void MsgBoxPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Timing of a stretch of code: EndTiming writes "<label> : <n> msec\n" to the debug output,
// EndTimingBox shows the same text through MsgBoxPrintf.
void StartTiming();
void EndTiming(const char* label);
void EndTimingBox(const char* label);

// Shows the system's text for an error number in a box titled "WINDOWS ERROR"; nothing for 0.
void ShowWindowsError(int error);

// Where "log.txt" is written; the default is "log.txt" in the current folder. The program sets
// the path beside itself as it starts. Setting it starts a fresh file at the next line.
void SetDebugLogPath(const std::string& path);

// Receives the debug output; an empty sink goes back to standard error.
void SetDebugOutput(std::function<void(const std::string&)> sink);

// The counter the timing routines read and its ticks per second; an empty counter goes back to
// the monotonic clock in microseconds.
void SetTimingSource(std::function<u64()> counter, u64 frequency);

}  // namespace vosk
