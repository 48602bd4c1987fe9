#pragma once
// The save/load panel: ten pages of ten slots, each with its thumbnail, the date of its save and
// its comment, the newest saves' dates in red. A first click selects a slot; a double click or
// Enter acts on it: in save mode after the comment and, over an existing save, a question; in
// load mode on any slot with a save file (a damaged one then says why it does not load). The
// panel never saves or loads itself: it closes, and once the shell deletes it (the fade over, so
// the thumbnail shows the game without the panel) it hands the save or the load to the current
// scene.
#include <array>
#include <string>

#include "graphics/text/CTextDrawer.h"
#include "ui/SaveLoadNavigator.h"
#include "ui/SaveSlots.h"
#include "ui/SystemMenu.h"

namespace vosk {

class SaveLoadMenu : public SystemMenu {
  public:
    // Load mode opens on the page of the newest save; save mode on the stored last save page
    // (corrected into 1..9 and stored back).
    SaveLoadMenu(SystemPanelEnvironment env, SaveMode mode);
    ~SaveLoadMenu() override;

    bool OnMouse(int x, int y, int state, int move) override;
    bool OnKey(int vk, i64 keyData) override;

    int page() const { return nav_.page(); }
    int selected() const { return nav_.selected(); }
    SaveMode mode() const { return nav_.mode(); }
    const SaveSlotInfo& Slot(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
    const NewestSaves& Newest() const { return newest_; }
    // The screen rectangle of slot 0..9.
    static Rect SlotRect(int slot);
    // The comment as a slot shows it (cp1252): whole when it fits the lines under the date,
    // wrapped at spaces; else shortened at a space (or, for one long word, anywhere) and ended
    // with an ellipsis.
    std::string FitComment(const std::string& shown);

    // Where the picture parts go.
    static constexpr i32 kButtonsX = 512;
    static constexpr i32 kButtonsY = 579;
    static constexpr i32 kIndicatorY = 580;
    static constexpr i32 kThumbX = 10;
    static constexpr i32 kThumbY = 11;
    static constexpr i32 kTextX = 152;

  private:
    [[nodiscard]] bool AppendEdition() const;
    std::string SlotPath(int number, const char* extension) const;
    void BuildPage(int page);
    void LoadPagePictures();
    void DrawSlot(int slot);
    // The lines the text takes in a slot's text column, wrapped as DrawSlot wraps it.
    i32 CommentLines(const std::string& shown);
    void DrawIndicatorAndButtons();
    void ShowSelection(int slot);
    void Apply(const PanelOutcome& outcome);
    // The confirmed slot: the comment and the overwrite question in save mode, then closing.
    void Act(int slot);
    void HandOver();

    SaveLoadNavigator nav_;
    NewestSaves newest_;
    std::array<SaveSlotInfo, kSlotsPerPage> slots_{};
    ImageSurface clean_;
    ImageSurface frame_;
    ImageSurface buttons_;
    ImageSurface indicator_;
    // Where comments are laid out to count their lines before they are drawn.
    ImageSurface measure_;
    CTextDrawer text_;
    int shownSelection_ = -1;
    bool act_ = false;
    std::string savePath_;
    std::string thumbPath_;
    std::string comment_;
};

}  // namespace vosk
