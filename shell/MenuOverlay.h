#pragma once
// The window's popup menu drawn over the game: a box at the pointer (moved to stay inside the
// picture), submenus opening beside their row, check marks, greyed items that cannot be chosen,
// separators. Mouse: hovering highlights and opens submenus, a click chooses, a click outside
// cancels. Keys: Up/Down move, Right/Enter open a submenu, Left/Escape close one (Escape on the
// first box cancels), Enter chooses, an item's access key ("(&O)") chooses it; a key several
// items share moves the highlight from one to the next of them, and Enter chooses.
#include <vector>

#include "core/Rect.h"
#include "platform/PopupMenu.h"
#include "shell/OverlayWidget.h"

namespace vosk {

class OverlayPainter;

class MenuOverlay : public OverlayWidget {
  public:
    struct Level {
        const PopupMenu* menu = nullptr;
        Rect box;
        std::vector<Rect> rows;  // one per item, separators included
        int highlighted = -1;
    };

    // The menu and the painter must outlive the overlay. (x, y) is the game point it opens at.
    MenuOverlay(const PopupMenu& menu, i32 x, i32 y, OverlayPainter& painter);

    void OnMouseMove(i32 x, i32 y) override;
    void OnMouseButton(i32 x, i32 y, int button, bool down) override;
    void OnKey(int vk) override;
    bool IsDone() const override { return done_; }
    void Draw(ImageSurface& target) override;

    // The chosen command; 0 when the menu was cancelled.
    u32 Chosen() const { return chosen_; }
    const std::vector<Level>& Levels() const { return levels_; }

  private:
    Level MakeLevel(const PopupMenu& menu, i32 x, i32 y, const Rect* parentRow);
    bool Hit(i32 x, i32 y, size_t* level, int* index) const;
    const PopupMenu::Item& ItemAt(size_t level, int index) const;
    void Highlight(size_t level, int index);
    void OpenSubmenu(size_t level, int index, bool highlightFirst);
    // Chooses the item, opens its submenu, or does nothing for a greyed item or a separator.
    void Activate(size_t level, int index, bool highlightFirst);
    void MoveHighlight(int step);
    // A letter only one item of the deepest box answers to chooses it (or opens its submenu);
    // a letter several share moves the highlight among them.
    void ChooseByAccessKey(int vk);
    void CloseDeepest();
    void Finish(u32 command);

    OverlayPainter& painter_;
    std::vector<Level> levels_;
    u32 chosen_ = 0;
    bool done_ = false;
};

// The access key of an item's text: the letter after a single "&", upper case; 0 for none.
int MenuAccessKey(const std::string& text);

}  // namespace vosk
