#pragma once
// What the save/load panel's pointer and keys do to its page and selection, apart from drawing:
// a first click on a slot selects it, a double click or Enter on the selection acts on it; load
// mode never acts on a slot without a save file, save mode never reaches page 0.
#include <array>
#include <ctime>
#include <functional>
#include <string>

#include "ui/SaveSlots.h"

namespace vosk {

inline constexpr int kCommandPreviousPage = 2;
inline constexpr int kCommandNextPage = 3;
inline constexpr int kCommandClose = 4;
inline constexpr int kCommandFirstSlot = 100;

// The command under a point of the 1024 x 640 game picture; 0 for none.
int SaveLoadCommandAt(int x, int y);

enum class PanelKey { Enter, Escape, PageUp, PageDown, Home, End, Left, Right, Up, Down };

struct PanelOutcome {
    enum class Kind { Nothing, PageChanged, Selected, Act, Close };
    Kind kind = Kind::Nothing;
    int slot = -1;
    bool operator==(const PanelOutcome&) const = default;
};

// Newest save that loads among numbers 1-9 and among 10-99, by last-write time (the higher
// number wins a tie); `writtenAt` gives a number's save time or nothing when it has no save,
// `loads` whether that save would load. `loads` reads a whole file, so it is asked newest first
// and only until a save loads.
struct NewestSaves {
    NewestSave onPage0, onOtherPages;
};
NewestSaves FindNewestSaves(const std::function<std::optional<std::time_t>(int)>& writtenAt,
                            const std::function<bool(int)>& loads);

class SaveLoadNavigator {
  public:
    SaveLoadNavigator(SaveMode mode, int page);

    // `state` 1 press, 0 release, 2 double click, on the command under the pointer.
    PanelOutcome OnMouse(int command, int state);
    // The outcome, or nothing when the key does not apply (Home on the first page, End on 9).
    PanelOutcome OnKey(PanelKey key);
    PanelOutcome Run(int command);

    // Whether each slot of the current page holds a save file, sound or not (acting on a damaged
    // one tells the player why it cannot be loaded); the panel fills it on each page build.
    void SetHasSaveFile(int slot, bool has);
    int page() const { return page_; }
    int selected() const { return selected_; }
    SaveMode mode() const { return mode_; }

  private:
    PanelOutcome ChangePage(int page);

    SaveMode mode_;
    int page_;
    int selected_ = -1;
    int buttonState_ = 0;
    int pressCode_ = 0;
    int actCode_ = 0;
    std::array<bool, kSlotsPerPage> hasSaveFile_{};
};

}  // namespace vosk
