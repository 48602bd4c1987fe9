#pragma once
// The window's right-click menu: items with a command id, texts in cp932 with "&" marking the
// access key, check marks, greyed items, separators and submenus. Tracking it shows it to the
// player and answers the chosen command (0 for none). The shell draws it in the game picture;
// before that exists, with a display the menu is a chain of message boxes (one per level), and
// without one nothing can be chosen. Tests and automation install their own way of choosing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

class PlatformWindow;

class PopupMenu {
  public:
    struct Item {
        u32 command = 0;
        std::string text;
        bool checked = false;
        bool greyed = false;
        bool separator = false;
        std::unique_ptr<PopupMenu> submenu;
    };

    void Append(u32 command, const std::string& text, bool checked = false, bool greyed = false);
    void AppendSeparator();
    void AppendSubmenu(const std::string& text, std::unique_ptr<PopupMenu> submenu);

    const std::vector<Item>& Items() const { return items_; }
    // The first item with this command, searched through the submenus too; null when absent.
    const Item* Find(u32 command) const;
    // Whether choosing the command is possible: present and not greyed.
    bool IsChoosable(u32 command) const;

  private:
    std::vector<Item> items_;
};

// Shows the menu at a point in client coordinates of the window and answers the chosen command,
// 0 when none was chosen.
using PopupMenuChooser = std::function<u32(const PopupMenu& menu, int x, int y)>;

u32 TrackPopupMenu(const PopupMenu& menu, int x, int y);
// Not owned; null shows the boxes without an owner.
void SetPopupMenuParent(const PlatformWindow* window);
// Chooses before the menu is shown (tests, automation): its 0 lets the menu be shown after all.
void SetPopupMenuChooser(PopupMenuChooser chooser);
// Shows the menu once the game's window exists: drawn in the game picture. Empty: the
// message-box menu.
void SetPopupMenuPresenter(PopupMenuChooser presenter);
// An item's text as shown: the "&" access-key marks removed ("&&" stands for "&").
std::string MenuItemLabel(const std::string& text);

}  // namespace vosk
