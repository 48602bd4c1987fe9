/*
 * Holds the PopupMenu item list with its lookups, and process-wide menu settings that the setters
 * fill and TrackPopupMenu reads. Tracking asks an installed chooser first, then a presenter, and
 * only without both falls back to a chain of message boxes. A command from a chooser or presenter
 * is checked against the menu, so an absent or greyed one answers 0.
 */
#include "platform/PopupMenu.h"

#include <SDL.h>

#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/TextCodec.h"

namespace vosk {

namespace {

// The window handle in parent is not owned here.
struct MenuState {
    PopupMenuChooser chooser;
    PopupMenuChooser presenter;
    SDL_Window* parent = nullptr;
};

// Built on first use, so the setters and TrackPopupMenu may run in any order.
MenuState& State() {
    static MenuState state;
    return state;
}

// Offers one level of the menu as a message box; a chosen submenu opens as the next box.
u32 ChooseWithBoxes(const PopupMenu& menu, SDL_Window* parent) {
    constexpr int kCancel = -1;
    // Greyed items and separators get no button, so a button id indexes entries, not Items(): for
    // [A, separator, B greyed, C submenu] the buttons are 0 for A and 1 for C.
    std::vector<std::string> labels;
    std::vector<const PopupMenu::Item*> entries;
    for (const auto& item : menu.Items()) {
        if (item.separator || item.greyed) continue;
        std::string label = Cp932ToUtf8Lossy(MenuItemLabel(item.text));
        if (item.checked) label = "\xE2\x9C\x93 " + label;  // check mark
        if (item.submenu) label += " \xE2\x80\xA6";         // ellipsis
        labels.push_back(label);
        entries.push_back(&item);
    }
    // Buttons keep c_str pointers into labels, so labels must be complete first: a later push
    // could move its strings.
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < labels.size(); ++i) {
        buttons.push_back({0, static_cast<int>(i), labels[i].c_str()});
    }
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"});
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = parent;
    data.title = "Menu";
    data.message = "";
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = kCancel;
    // A failed box, Cancel (-1) or an id past the entries all answer 0.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0 ||
        static_cast<size_t>(pressed) >= entries.size()) {
        return 0;
    }
    const PopupMenu::Item* item = entries[static_cast<size_t>(pressed)];
    // Each submenu level is a new box with the same parent; Cancel there answers 0 rather than
    // going back a level.
    if (item->submenu) return ChooseWithBoxes(*item->submenu, parent);
    return item->command;
}

}  // namespace

void PopupMenu::Append(u32 command, const std::string& text, bool checked, bool greyed) {
    Item item;
    item.command = command;
    item.text = text;
    item.checked = checked;
    item.greyed = greyed;
    items_.push_back(std::move(item));
}

void PopupMenu::AppendSeparator() {
    Item item;
    item.separator = true;
    items_.push_back(std::move(item));
}

void PopupMenu::AppendSubmenu(const std::string& text, std::unique_ptr<PopupMenu> submenu) {
    Item item;
    item.text = text;
    item.submenu = std::move(submenu);
    items_.push_back(std::move(item));
}

// Depth first: a submenu's items are searched before the items after it, and a submenu item's own
// command is never matched.
const PopupMenu::Item* PopupMenu::Find(u32 command) const {
    for (const auto& item : items_) {
        if (item.submenu) {
            if (const Item* found = item.submenu->Find(command)) return found;
        } else if (!item.separator && item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

bool PopupMenu::IsChoosable(u32 command) const {
    const Item* item = Find(command);
    return item != nullptr && !item->greyed;
}

// "&File" gives "File", "A&&B" gives "A&B", and a lone "&" at the end is dropped.
std::string MenuItemLabel(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                label += '&';
                ++i;
            }
            continue;
        }
        label += text[i];
    }
    return label;
}

u32 TrackPopupMenu(const PopupMenu& menu, int x, int y) {
    const MenuState& state = State();
    // A chooser's nonzero answer is final, 0 when not choosable; its 0 moves on to the presenter.
    if (state.chooser) {
        const u32 command = state.chooser(menu, x, y);
        if (command != 0) return menu.IsChoosable(command) ? command : 0;
    }
    if (state.presenter) {
        const u32 command = state.presenter(menu, x, y);
        return menu.IsChoosable(command) ? command : 0;
    }
    // With a chooser but no presenter, its 0 ends here without boxes.
    if (state.chooser || !MessageBoxHasDisplay()) return 0;
    return ChooseWithBoxes(menu, state.parent);
}

void SetPopupMenuParent(const PlatformWindow* window) {
    State().parent = window ? window->Native() : nullptr;
}

void SetPopupMenuChooser(PopupMenuChooser chooser) {
    State().chooser = std::move(chooser);
}

void SetPopupMenuPresenter(PopupMenuChooser presenter) {
    State().presenter = std::move(presenter);
}

}  // namespace vosk
