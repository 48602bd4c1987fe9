/*
 * Maps points of the 1024 x 640 picture to save/load panel commands, finds the newest loadable
 * save in two number ranges, and turns mouse and key events into page changes, selections, acts
 * and closes. OnMouse and OnKey both end in Run, which either pages through ChangePage or selects
 * a slot. A slot acts only when actCode_ already holds that slot's command, which only a double
 * click or Enter sets. ChangePage clears the hasSaveFile_ flags, so after each PageChanged outcome
 * the panel must call SetHasSaveFile again for the new page.
 */
#include "ui/SaveLoadNavigator.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace vosk {
namespace {

// Both columns share these five rows, and a slot is column * 5 + row. For example, (200, 160) is
// column 0 (144..488) and row 1 (154..252), which gives command 101.
constexpr int kSlotTops[] = {48, 154, 260, 366, 472};
constexpr int kSlotBottoms[] = {147, 252, 358, 464, 570};
constexpr int kColumnLefts[] = {144, 538};
constexpr int kColumnRights[] = {488, 882};
constexpr int kColumnHeight = 5;

bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

int ButtonAt(int x, int y) {
    // The bounding box of the button strip. Points inside it that fall in none of the three
    // buttons, such as x 894..1023, still give 0.
    if (!Inside(x, y, 512, 580, 1024, 640)) return 0;
    // Neighbouring buttons share an edge, and the right edge is exclusive, so x = 662 belongs to
    // Next Page.
    if (Inside(x, y, 532, 580, 662, 612)) return kCommandPreviousPage;
    if (Inside(x, y, 662, 580, 800, 612)) return kCommandNextPage;
    if (Inside(x, y, 800, 580, 894, 612)) return kCommandClose;
    return 0;
}

NewestSave NewestThatLoads(int first, int end,
                           const std::function<std::optional<std::time_t>(int)>& writtenAt,
                           const std::function<bool(int)>& loads) {
    // Only numbers in [first, end) for which writtenAt gives a time become candidates.
    std::vector<NewestSave> saves;
    for (int number = first; number < end; ++number)
        if (const std::optional<std::time_t> time = writtenAt(number))
            saves.push_back({number, *time});
    // Sorts newest first on (time, number), so the higher number wins a tie. For example, saves 12
    // and 15 written at the same second sort as 15, then 12.
    std::sort(saves.begin(), saves.end(), [](const NewestSave& a, const NewestSave& b) {
        return std::tie(a.time, a.number) > std::tie(b.time, b.number);
    });
    // find_if stops at the first true, so `loads` runs only on candidates down to the first one
    // that loads.
    const auto newest = std::find_if(saves.begin(), saves.end(),
                                     [&](const NewestSave& save) { return loads(save.number); });
    // Number -1 and time 0 when there is no candidate or none loads.
    return newest == saves.end() ? NewestSave{} : *newest;
}

}  // namespace

int SaveLoadCommandAt(int x, int y) {
    if (const int button = ButtonAt(x, y)) return button;
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < kColumnHeight; ++row)
            if (Inside(x, y, kColumnLefts[column], kSlotTops[row], kColumnRights[column],
                       kSlotBottoms[row]))
                return kCommandFirstSlot + column * kColumnHeight + row;
    return 0;
}

// The page-0 range is 1..9 and the other range is 10..99.
NewestSaves FindNewestSaves(const std::function<std::optional<std::time_t>(int)>& writtenAt,
                            const std::function<bool(int)>& loads) {
    // Number 0, the automatic save, is never marked.
    return {NewestThatLoads(1, kSlotsPerPage, writtenAt, loads),
            NewestThatLoads(kSlotsPerPage, kSavePages * kSlotsPerPage, writtenAt, loads)};
}

// The page is clamped to 1..9 in save mode and to 0..9 in load mode. For example, page 0 asked for
// in save mode opens page 1.
SaveLoadNavigator::SaveLoadNavigator(SaveMode mode, int page)
    : mode_(mode), page_(std::clamp(page, FirstSavePage(mode), kSavePages - 1)) {}

void SaveLoadNavigator::SetHasSaveFile(int slot, bool has) {
    // Slots outside 0..9 are ignored.
    if (slot >= 0 && slot < kSlotsPerPage) hasSaveFile_[static_cast<size_t>(slot)] = has;
}

PanelOutcome SaveLoadNavigator::ChangePage(int page) {
    // The selection is dropped even when the page stays the same. For example, Previous on the
    // first page returns Nothing but still clears it.
    selected_ = -1;
    if (page == page_) return {};
    page_ = page;
    // Press tracking is reset so that a release on the new page cannot complete a click begun on
    // the old one.
    buttonState_ = pressCode_ = actCode_ = 0;
    hasSaveFile_.fill(false);
    return {PanelOutcome::Kind::PageChanged, -1};
}

PanelOutcome SaveLoadNavigator::OnMouse(int command, int state) {
    // A repeat of the current state, such as two presses in a row, is ignored.
    if (state == buttonState_) return {};
    buttonState_ = state;
    // A double click arms acting on its command. Being non-zero it also counts as a press, so the
    // release that follows runs the command with actCode_ matching.
    if (state == 2) actCode_ = command;
    if (state != 0) {
        pressCode_ = command;
        return {};
    }
    // A release runs the command only when it lands on the command that was pressed. Releasing
    // somewhere else does nothing.
    return command != 0 && command == pressCode_ ? Run(command) : PanelOutcome{};
}

PanelOutcome SaveLoadNavigator::OnKey(PanelKey key) {
    switch (key) {
        case PanelKey::Enter:
            // Enter with no selection does nothing.
            if (selected_ < 0) return {};
            // Arming actCode_ first makes Run act on the selected slot wherever the mode allows
            // it.
            actCode_ = kCommandFirstSlot + selected_;
            return Run(actCode_);
        case PanelKey::Escape:
            return Run(kCommandClose);
        case PanelKey::PageUp:
            return Run(kCommandPreviousPage);
        case PanelKey::PageDown:
            return Run(kCommandNextPage);
        case PanelKey::Home:
            // Home goes to page 1 in save mode and page 0 in load mode.
            return page_ == FirstSavePage(mode_) ? PanelOutcome{}
                                                 : ChangePage(FirstSavePage(mode_));
        case PanelKey::End:
            return page_ == kSavePages - 1 ? PanelOutcome{} : ChangePage(kSavePages - 1);
        case PanelKey::Left:
            // The moved-to slot goes through Run like a click. It is selected, and acts only if
            // actCode_ already holds that slot's command.
            return Run(kCommandFirstSlot + MoveSelection(selected_, SlotMove::Left));
        case PanelKey::Right:
            return Run(kCommandFirstSlot + MoveSelection(selected_, SlotMove::Right));
        case PanelKey::Up:
            return Run(kCommandFirstSlot + MoveSelection(selected_, SlotMove::Up));
        case PanelKey::Down:
            return Run(kCommandFirstSlot + MoveSelection(selected_, SlotMove::Down));
    }
    return {};
}

PanelOutcome SaveLoadNavigator::Run(int command) {
    // At either end PreviousPage or NextPage returns the same page, and ChangePage then gives
    // Nothing.
    if (command == kCommandPreviousPage) return ChangePage(PreviousPage(page_, mode_));
    if (command == kCommandNextPage) return ChangePage(NextPage(page_));
    if (command == kCommandClose) return {PanelOutcome::Kind::Close, -1};
    const int slot = command - kCommandFirstSlot;
    // Any other command, such as 0 or 110, gives Nothing.
    if (slot < 0 || slot >= kSlotsPerPage) return {};
    selected_ = slot;
    const bool acts =
        actCode_ == command && (mode_ == SaveMode::Save || hasSaveFile_[static_cast<size_t>(slot)]);
    if (!acts) return {PanelOutcome::Kind::Selected, slot};
    // Acting uses up the arming, so the next single click on the slot only selects it.
    actCode_ = 0;
    return {PanelOutcome::Kind::Act, slot};
}

}  // namespace vosk
