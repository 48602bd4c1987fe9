/*
 * Plays a frame list over time. AddFrameItem appends items and starts playing. Each Update takes
 * the clock difference, counts down the pause left and, once that pause runs out, walks the items
 * through Step until one of them shows a frame, a blank or a wait. Loop items move cursor_ back to
 * their label through JumpToLabel. ShowFrame looks the frame up by name and attaches its surface
 * to the part, and a missing frame blanks the part. Because restart_ starts true, the first Update
 * plays from the first item.
 */
#include "stage/UniAnimater.h"

namespace vosk {

UniAnimater::UniAnimater(const std::string& name, const AnimaterServices& services, i32 priority,
                         bool visible, bool drawn)
    : Animater(name, services, priority, visible, drawn) {
    SetUp(priority, true);
    Rewind();
}

void UniAnimater::ShowRestFrame() {
    Update(1);
}

void UniAnimater::ShowFirstFrame() {
    // cursor_ stands one past the item last stepped, so 0 means nothing has played yet.
    if (cursor_ == 0 || cursor_ > items_.size()) return;
    const UniFrameItem& item = items_[cursor_ - 1];
    if (item.kind == UniFrameItem::kFrame || item.kind == UniFrameItem::kPlaced)
        ShowFrame(item);
    else if (item.kind == UniFrameItem::kBlank)
        SetPart(GetPart(), Blank());
}

void UniAnimater::AddFrameItem(const UniFrameItem& item) {
    items_.push_back(item);
    running_ = true;
}

void UniAnimater::Update(u32 clock) {
    if (!running_) return;
    if (restart_) {
        cursor_ = 0;
        restart_ = false;
    }
    // Unsigned subtraction still gives the right difference when the clock wraps.
    const u32 elapsed = clock - lastClock_;
    lastClock_ = clock;
    // An overshoot is dropped: with 30 left and 50 elapsed, the next item plays now and the extra
    // 20 are lost.
    if (remaining_ != 0 && remaining_ > elapsed) {
        remaining_ -= elapsed;
        return;
    }
    remaining_ = 0;
    // The budget of one step per item ends the call even when loops never reach a frame.
    for (size_t budget = items_.size(); budget > 0; --budget) {
        if (cursor_ >= items_.size()) {
            running_ = false;
            return;
        }
        // cursor_ moves on before Step runs, so a jump inside Step lands the next pass on the
        // label item.
        const UniFrameItem& item = items_[cursor_++];
        if (Step(item)) return;
    }
}

bool UniAnimater::Step(const UniFrameItem& item) {
    switch (item.kind) {
        case UniFrameItem::kLabel:
            return false;
        case UniFrameItem::kFrame:
        case UniFrameItem::kPlaced:
            ShowFrame(item);
            remaining_ = static_cast<u32>(item.ticks);
            return true;
        case UniFrameItem::kBlank:
            SetPart(GetPart(), Blank());
            remaining_ = static_cast<u32>(item.ticks);
            return true;
        case UniFrameItem::kWait:
            remaining_ = static_cast<u32>(item.ticks);
            return true;
        case UniFrameItem::kLoop:
            // When the label is missing the step ends, and the next Update goes on after the loop
            // item.
            return !JumpToLabel(item.text);
        default:
            return true;
    }
}

void UniAnimater::ShowFrame(const UniFrameItem& item) {
    AnimaterFrame* frame = FindFrame(item.text);
    if (!frame) {
        SetPart(GetPart(), Blank());
        return;
    }
    // Visibility is taken from IsVisible on every frame shown.
    Binding().SetVisible(GetPart(), IsVisible());
    if (item.kind == UniFrameItem::kPlaced) {
        // The old area is invalidated before the placement moves, so the spot left behind is
        // redrawn too.
        Binding().InvalidateLayer(GetPart());
        frame->placement = {item.a, item.b};
    }
    SetPart(GetPart(), frame->surface.get());
    Binding().InvalidateLayer(GetPart());
}

bool UniAnimater::JumpToLabel(const std::string& label) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].kind == UniFrameItem::kLabel && items_[i].text == label) {
            cursor_ = i;
            return true;
        }
    }
    return false;
}

}  // namespace vosk
