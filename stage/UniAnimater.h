#pragma once
// A part that plays the frame list of its definition: frames shown for a number of ticks,
// placed frames, blank pauses, labels and jumps back to the "@" label.
#include <string>
#include <vector>

#include "stage/Animater.h"

namespace vosk {

struct UniFrameItem {
    enum Kind : i32 {
        kNone = 0,    // an item without ":"; ends the step
        kLabel = 1,   // "@..."
        kFrame = 2,   // name:ticks
        kPlaced = 3,  // name(a,b):ticks
        kBlank = 4,   // *:ticks
        kWait = 5,    // never written by the files
        kLoop = 6,    // "~...": back to the "@" label
    };
    i32 kind = kNone;
    i32 ticks = 0;
    i32 a = 0;
    i32 b = 0;
    std::string text;

    bool operator==(const UniFrameItem&) const = default;
};

class UniAnimater : public Animater {
  public:
    UniAnimater(const std::string& name, const AnimaterServices& services, i32 priority,
                bool visible, bool drawn);

    void ShowRestFrame() override;
    // The frame of the item the list stands on, if that item shows one.
    void ShowFirstFrame() override;
    // Plays on from the current item. However long the pause since the last call, one frame is
    // shown (the overshoot is dropped), and one call walks the list at most once, so a list that
    // loops without a frame ("@;~") cannot hold the frame up.
    void Update(u32 clock) override;

    // Appends one item and starts playing.
    void AddFrameItem(const UniFrameItem& item);
    const std::vector<UniFrameItem>& Items() const { return items_; }
    bool IsRunning() const { return running_; }

  private:
    // True when the step is over (a frame or a pause began).
    bool Step(const UniFrameItem& item);
    void ShowFrame(const UniFrameItem& item);
    // False when no label of that text exists (the list then goes on after the jump).
    bool JumpToLabel(const std::string& label);

    std::vector<UniFrameItem> items_;
    size_t cursor_ = 0;
    u32 remaining_ = 0;
    u32 lastClock_ = 0;
    bool restart_ = true;
    bool running_ = false;
};

}  // namespace vosk
