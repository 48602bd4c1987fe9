#pragma once
// A numbered-frame flip book: name0001.png, name0002.png, ... shown at a rate in frames per
// second, starting from the frame whose name started it. Counts and rates below 1 make no
// sequence, so no step ever divides by zero.
#include <string>

#include "core/Types.h"

namespace vosk {

class FrameSequence {
  public:
    // Stops, then starts from `name` when on; false when the name holds no frame number or the
    // count or rate is below 1 (the sequence stays off).
    [[nodiscard]] bool Start(bool on, const std::string& name, i32 count, i32 rate, i32 extra,
                             u32 nowTicks);
    // Whether Start with these values would change nothing.
    bool Matches(const std::string& name, i32 count, i32 rate, i32 extra) const;
    // Advances by the time since the last step; the file name to show when a frame is due,
    // else empty.
    std::string Step(u32 nowTicks, double msPerTick);

    bool IsOn() const { return on_; }
    i32 Count() const { return count_; }
    i32 Rate() const { return rate_; }
    i32 Extra() const { return extra_; }

  private:
    bool on_ = false;
    std::string prefix_, suffix_;
    i32 frame_ = 1, count_ = 1, rate_ = 1, extra_ = -1;
    u32 time_ = 0;
    double period_ = 0.0, carried_ = 0.0;
};

// Splits "walk0003.png" into "walk", 3, ".png"; the number is -1 when the name is too short or
// those 4 characters are not a number.
struct FrameName {
    std::string prefix, suffix;
    i32 number = -1;
};
FrameName SplitFrameName(const std::string& name);

}  // namespace vosk
