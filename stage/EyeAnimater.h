#pragma once
// Eyes that blink: one of six timing tables of (eye frame, ticks) pairs, the pause at the start
// of every cycle lengthened by a random 50 to 549 ticks (except with the last table).
#include "stage/Animater.h"

namespace vosk {

struct EyeBlinkStep {
    i32 frame;  // 0 open, 1 half, 2 closed; negative: back to the first pair
    i32 ticks;
};

inline constexpr i32 kEyeBlinkTableCount = 6;
inline constexpr i32 kDefaultEyeBlinkTable = 2;
// The table without random pauses.
inline constexpr i32 kSteadyEyeBlinkTable = 5;

// The pairs of a table (0 to 5); a negative frame ends it.
const EyeBlinkStep* EyeBlinkTable(i32 index);

class EyeAnimater : public Animater {
  public:
    EyeAnimater(const std::string& name, const AnimaterServices& services, i32 priority,
                bool visible, bool drawn);

    // "frame name" or "frame name table": the number after the first blank chooses the blink
    // table (2 when it is missing or outside 0 to 5).
    void AddSequence(const std::string& name, std::unique_ptr<ImageSurface> surface,
                     Point placement) override;
    void ShowRestFrame() override;
    void Update(u32 clock) override;

    i32 GetBlinkTable() const { return blinkIndex_; }

  private:
    void ChooseTable(i32 index);

    const EyeBlinkStep* blinkTable_ = nullptr;
    i32 blinkIndex_ = kDefaultEyeBlinkTable;
    i32 cursor_ = 0;
    i32 remaining_ = 0;
    u32 lastClock_ = 0;
};

}  // namespace vosk
