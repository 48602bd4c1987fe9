/*
 * Runs a numbered-frame flip book. Start splits the starting name into prefix, number and suffix
 * and sets a period of 1000 / rate milliseconds. Each Step turns the ticks since the last step
 * into milliseconds, advances by whole periods modulo the count and builds the next file name.
 */
#include "stage/chars/FrameSequence.h"

#include <cmath>
#include <cstdio>

#include "stage/chars/CharStateLine.h"

namespace vosk {

FrameName SplitFrameName(const std::string& name) {
    FrameName split;
    // The 4 digits sit just before the last 4 characters: "walk0003.png" (12 characters) gives
    // prefix "walk" and number 3, while the suffix runs from the last dot.
    if (name.size() <= 8) return split;
    const size_t digits = name.size() - 8;
    split.prefix = name.substr(0, digits);
    split.number = CharFieldInt(name.substr(digits, 4), -1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) split.suffix = name.substr(dot);
    return split;
}

bool FrameSequence::Matches(const std::string& name, i32 count, i32 rate, i32 extra) const {
    if (!on_ || count != count_ || rate != rate_ || extra != extra_) return false;
    const FrameName split = SplitFrameName(name);
    return split.prefix == prefix_ && split.suffix == suffix_;
}

bool FrameSequence::Start(bool on, const std::string& name, i32 count, i32 rate, i32 extra,
                          u32 nowTicks) {
    on_ = false;
    prefix_.clear(), suffix_.clear();
    frame_ = 1, count_ = count, rate_ = rate, extra_ = extra;
    period_ = carried_ = 0.0;
    time_ = nowTicks;
    // A count below 1 starts nothing: each step takes the frame modulo the count, and a rate
    // below 1 gives no period to step by.
    if (!on || name.empty() || count < 1 || rate < 1) return false;
    const FrameName split = SplitFrameName(name);
    if (split.number < 0) return false;
    prefix_ = split.prefix, suffix_ = split.suffix;
    // frame_ is zero-based, one below the file number, and Step prints frame_ + 1.
    frame_ = split.number - 1;
    on_ = true;
    period_ = 1000.0 / rate;
    return true;
}

std::string FrameSequence::Step(u32 nowTicks, double msPerTick) {
    if (!on_) return {};
    // Unsigned subtraction keeps the tick difference right across a wrap of the counter; the
    // milliseconds left below one period carry over to the next step.
    const double ms = static_cast<double>(nowTicks - time_) * msPerTick + carried_;
    const double steps = std::floor(ms / period_);
    if (steps < 1.0) return {};
    carried_ = std::fmod(ms, period_);
    // Example: count 4, frame_ 3 and 6 periods elapsed give 6 mod 4 = 2 and (3 + 2) mod 4 = 1, so
    // the name ends in "0002".
    frame_ = static_cast<i32>(
        (static_cast<i64>(frame_) + static_cast<i64>(std::fmod(steps, count_))) % count_);
    if (frame_ < 0) frame_ += count_;
    time_ = nowTicks;
    char number[16];
    std::snprintf(number, sizeof number, "%04d", frame_ + 1);
    return prefix_ + number + suffix_;
}

}  // namespace vosk
