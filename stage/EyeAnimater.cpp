/*
 * Steps an eye part through a blink table, whose pairs each show an eye frame for a number of
 * clock ticks. Update counts the ticks down and moves to the next pair when the count reaches 0,
 * going back to the first pair at the pair with a negative frame. The table comes from the
 * services' default at construction, and any sequence name that carries a number after a blank
 * changes it. Once pending_ is set, the next open frame shown sets stopped_, which ends all
 * further steps.
 */
#include "stage/EyeAnimater.h"

#include <string_view>

#include "core/TextToolkit.h"
#include "stage/AnimaterNames.h"

namespace vosk {
namespace {

// Tables 0 to 4 hold three blinks split by pauses of open eyes. Table 5 fills only five of its 14
// pairs; the rest are zero-filled and never reached, because {-1, 0} sends the cursor back first.
constexpr EyeBlinkStep kTables[kEyeBlinkTableCount][14] = {
    {{0, 40},
     {1, 40},
     {2, 80},
     {1, 40},
     {0, 400},
     {1, 40},
     {2, 80},
     {1, 40},
     {0, 3600},
     {1, 40},
     {2, 80},
     {1, 40},
     {0, 1200},
     {-1, 1}},
    {{0, 10},
     {1, 20},
     {2, 40},
     {1, 20},
     {0, 200},
     {1, 20},
     {2, 40},
     {1, 20},
     {0, 1800},
     {1, 20},
     {2, 40},
     {1, 20},
     {0, 600},
     {-1, 1}},
    {{0, 10},
     {1, 10},
     {2, 20},
     {1, 10},
     {0, 100},
     {1, 10},
     {2, 20},
     {1, 10},
     {0, 900},
     {1, 10},
     {2, 20},
     {1, 10},
     {0, 300},
     {-1, 1}},
    {{0, 5},
     {1, 5},
     {2, 10},
     {1, 5},
     {0, 100},
     {1, 5},
     {2, 10},
     {1, 5},
     {0, 450},
     {1, 5},
     {2, 10},
     {1, 5},
     {0, 150},
     {-1, 1}},
    {{0, 3},
     {1, 3},
     {2, 7},
     {1, 3},
     {0, 33},
     {1, 3},
     {2, 7},
     {1, 3},
     {0, 225},
     {1, 3},
     {2, 7},
     {1, 3},
     {0, 75},
     {-1, 1}},
    {{0, 30}, {1, 30}, {2, 30}, {1, 30}, {-1, 0}},
};

bool IsTableIndex(i32 index) {
    return index >= 0 && index < kEyeBlinkTableCount;
}

}  // namespace

// Null for an index outside 0 to 5.
const EyeBlinkStep* EyeBlinkTable(i32 index) {
    return IsTableIndex(index) ? kTables[index] : nullptr;
}

EyeAnimater::EyeAnimater(const std::string& name, const AnimaterServices& services, i32 priority,
                         bool visible, bool drawn)
    : Animater(name, services, priority, visible, drawn) {
    SetUp(priority, true);
    const i32 preset = services.defaultBlinkTable;
    // A preset outside 0 to 5 falls back to table 2.
    ChooseTable(IsTableIndex(preset) ? preset : kDefaultEyeBlinkTable);
    Rewind();
}

// Every index, good or bad, leaves blinkTable_ pointing at a real row, so Update never reads
// through null.
void EyeAnimater::ChooseTable(i32 index) {
    blinkIndex_ = IsTableIndex(index) ? index : kDefaultEyeBlinkTable;
    blinkTable_ = kTables[blinkIndex_];
}

// "eye0 4" adds frame "eye0" and chooses table 4. A number that is missing or does not scan gives
// -1 and therefore table 2. Each name with a blank chooses again, so the last one added wins.
void EyeAnimater::AddSequence(const std::string& name, std::unique_ptr<ImageSurface> surface,
                              Point placement) {
    const size_t blank = name.find(' ');
    std::string frameName = name;
    if (blank != std::string::npos) {
        frameName = name.substr(0, blank);
        ChooseTable(ScanDecimalOr(std::string_view(name).substr(blank + 1), -1));
    }
    Animater::AddSequence(frameName, std::move(surface), placement);
}

// Shows frame 0, or a blank when there is none. Once the animation has started, this also holds
// the next step for a random 0 to 299 ticks.
void EyeAnimater::ShowRestFrame() {
    ImageSurface* open = FindSequence(EyePartName(0));
    SetPart(GetPart(), open ? open : Blank());
    remaining_ = Services().Random() % 300;
}

// The first call sets lastClock_ one tick back and remaining_ to 1, so the first pair is shown at
// once. The difference is unsigned, so a clock wrapping from 0xFFFFFFFF to 0 still counts 1.
void EyeAnimater::Update(u32 clock) {
    if (stopped_) return;
    if (!started_) {
        started_ = true;
        cursor_ = 0;
        lastClock_ = clock - 1;
        remaining_ = 1;
    } else if (clock == lastClock_) {
        return;
    }
    remaining_ -= static_cast<i32>(clock - lastClock_);
    lastClock_ = clock;
    if (remaining_ > 0) return;
    // The end pair's ticks are never used: its frame only resets the cursor before the step is
    // read.
    if (blinkTable_[cursor_].frame < 0) cursor_ = 0;
    const EyeBlinkStep step = blinkTable_[cursor_];
    remaining_ = step.ticks;
    // With table 2, the first pair {0, 10} lasts 10 + 50 to 549, so 60 to 559 ticks.
    if (cursor_ == 0 && blinkIndex_ < kSteadyEyeBlinkTable)
        remaining_ += Services().Random() % 500 + 50;
    SelectSequence(EyePartName(step.frame));
    // A pending stop waits until the eye is open, so the eye is left open.
    if (pending_ && step.frame == 0) stopped_ = true;
    ++cursor_;
}

}  // namespace vosk
