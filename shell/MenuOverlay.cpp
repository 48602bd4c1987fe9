/*
 * Keeps the popup menu as a stack of open boxes: the first is the root menu, and each later one is
 * the submenu of a row in the box before it. MakeLevel lays out a box's size and rows once,
 * clamped into the screen. Hit, Highlight and OpenSubmenu then work on indices into that stack,
 * and moving the highlight to another row of a shallower box drops every box below it. Mouse and
 * key handlers end in Activate, which opens a submenu or calls Finish; IsDone and Chosen then
 * report the result. Each change the picture shows calls MarkChanged.
 */
#include "shell/MenuOverlay.h"

#include <algorithm>
#include <cctype>

#include "graphics/pictures/ImageSurface.h"
#include "platform/VirtualKeys.h"
#include "shell/OverlayPainter.h"

namespace vosk {

namespace {

constexpr i32 kScreenWidth = ImageSurface::kScreenWidth;
constexpr i32 kScreenHeight = ImageSurface::kScreenHeight;
constexpr i32 kCheckColumn = 26;
constexpr i32 kArrowColumn = 26;
constexpr i32 kPadding = 3;
constexpr i32 kSeparatorHeight = 7;
constexpr i32 kRowPadding = 6;

bool Contains(const Rect& r, i32 x, i32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IsUsable(const PopupMenu::Item& item) {
    return !item.separator && !item.greyed;
}

// Slides [start, start + size) into [0, limit).
i32 KeepInside(i32 start, i32 size, i32 limit) {
    // Moves the start back just far enough to fit. For example, start 1000, size 100 and limit
    // 1024 give 924. A box larger than the limit starts at 0 and still runs past the far side.
    return std::max(0, std::min(start, limit - size));
}

}  // namespace

// Skips each "&&" as a literal ampersand and answers with the first single "&"; for example, "Save
// && Load(&S)" gives 'S'. The loop stops one short of the end, so a trailing "&" is never read as
// a key.
int MenuAccessKey(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

MenuOverlay::MenuOverlay(const PopupMenu& menu, i32 x, i32 y, OverlayPainter& painter)
    : painter_(painter) {
    levels_.push_back(MakeLevel(menu, x, y, nullptr));
}

MenuOverlay::Level MenuOverlay::MakeLevel(const PopupMenu& menu, i32 x, i32 y,
                                          const Rect* parentRow) {
    Level level;
    level.menu = &menu;
    // With a line height of 18, a row is 24 tall; three items and one separator make a box 6 + 3 *
    // 24 + 7 = 85 tall.
    const i32 rowHeight = painter_.LineHeight() + kRowPadding;
    i32 textWidth = 0, height = 2 * kPadding;
    for (const auto& item : menu.Items()) {
        if (!item.separator)
            textWidth = std::max(textWidth, painter_.TextWidth(MenuItemLabel(item.text)));
        height += item.separator ? kSeparatorHeight : rowHeight;
    }
    // The check column, the widest label, the arrow column and padding on both sides; separators
    // take no part in the text width.
    const i32 width = kCheckColumn + textWidth + kArrowColumn + 2 * kPadding;
    if (parentRow) {
        // Beside the parent row, on the left when the right has no room.
        x = parentRow->right + width <= kScreenWidth ? parentRow->right : parentRow->left - width;
        // The first row sits kPadding below the box top, so this lines that row up with the parent
        // row.
        y = parentRow->top - kPadding;
    }
    x = KeepInside(x, width, kScreenWidth);
    y = KeepInside(y, height, kScreenHeight);
    level.box = {x, y, x + width, y + height};
    // Rows are laid out after clamping, so they always fall inside the box that was finally
    // placed.
    i32 top = y + kPadding;
    for (const auto& item : menu.Items()) {
        const i32 h = item.separator ? kSeparatorHeight : rowHeight;
        level.rows.push_back({x + kPadding, top, x + width - kPadding, top + h});
        top += h;
    }
    return level;
}

// The index must be a non-negative row of that level; no check is made here.
const PopupMenu::Item& MenuOverlay::ItemAt(size_t level, int index) const {
    return levels_[level].menu->Items()[static_cast<size_t>(index)];
}

bool MenuOverlay::Hit(i32 x, i32 y, size_t* level, int* index) const {
    // Walks from the deepest box outward, because later boxes are drawn on top of earlier ones. A
    // point on a box's padding returns true with index -1.
    for (size_t l = levels_.size(); l-- > 0;) {
        if (!Contains(levels_[l].box, x, y)) continue;
        *level = l;
        *index = -1;
        const auto& rows = levels_[l].rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (Contains(rows[i], x, y)) *index = static_cast<int>(i);
        }
        return true;
    }
    return false;
}

// The deeper boxes close only when this level's highlight moves to another row, so re-highlighting
// the same row keeps its open submenu.
void MenuOverlay::Highlight(size_t level, int index) {
    if (levels_.size() > level + 1 && levels_[level].highlighted != index) {
        levels_.resize(level + 1);
        MarkChanged();
    }
    if (levels_[level].highlighted == index) return;
    levels_[level].highlighted = index;
    MarkChanged();
}

void MenuOverlay::OpenSubmenu(size_t level, int index, bool highlightFirst) {
    const PopupMenu::Item& item = ItemAt(level, index);
    if (!item.submenu || item.greyed) return;
    Highlight(level, index);
    // A submenu already open below this row is reused. Otherwise the row is copied before
    // push_back, because growing levels_ can move its elements.
    if (levels_.size() == level + 1) {
        const Rect row = levels_[level].rows[static_cast<size_t>(index)];
        levels_.push_back(MakeLevel(*item.submenu, 0, 0, &row));
        MarkChanged();
    }
    // Drops any boxes below the new submenu and clears its highlight, so MoveHighlight(1) lands on
    // its first row that is not a separator.
    if (highlightFirst) {
        levels_.resize(level + 2);
        levels_[level + 1].highlighted = -1;
        MoveHighlight(1);
    }
}

void MenuOverlay::Activate(size_t level, int index, bool highlightFirst) {
    // -1 means the pointer was on padding or nothing was highlighted.
    if (index < 0) return;
    const PopupMenu::Item& item = ItemAt(level, index);
    if (!IsUsable(item)) return;
    if (item.submenu) {
        OpenSubmenu(level, index, highlightFirst);
    } else {
        Finish(item.command);
    }
}

// Acts only on the deepest box, wrapping around. For example, with 4 rows and row 3 highlighted,
// step 1 gives (3 + 1 + 4) % 4 = 0; from -1, step -1 gives 3. Greyed rows can take the highlight;
// only separators are passed over.
void MenuOverlay::MoveHighlight(int step) {
    Level& level = levels_.back();
    const int count = static_cast<int>(level.rows.size());
    int index = level.highlighted;
    // At most count tries, so a box holding only separators leaves the highlight as it was.
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (!level.menu->Items()[static_cast<size_t>(index)].separator) {
            Highlight(levels_.size() - 1, index);
            return;
        }
    }
}

void MenuOverlay::CloseDeepest() {
    // The root box is never popped; only Finish ends the whole menu.
    if (levels_.size() > 1) {
        levels_.pop_back();
        MarkChanged();
    }
}

void MenuOverlay::Finish(u32 command) {
    chosen_ = command;
    done_ = true;
    MarkChanged();
}

void MenuOverlay::OnMouseMove(i32 x, i32 y) {
    size_t level = 0;
    int index = -1;
    // A pointer outside every box or on padding leaves the highlight unchanged.
    if (!Hit(x, y, &level, &index) || index < 0) return;
    // Hovering a separator clears the highlight, which also closes the boxes below.
    Highlight(level, ItemAt(level, index).separator ? -1 : index);
    if (ItemAt(level, index).submenu) OpenSubmenu(level, index, false);
}

void MenuOverlay::OnMouseButton(i32 x, i32 y, int /*button*/, bool down) {
    size_t level = 0;
    int index = -1;
    // A press outside every box cancels the menu. A choice happens only on a release inside a box;
    // a release outside does nothing.
    if (!Hit(x, y, &level, &index)) {
        if (down) Finish(0);
        return;
    }
    if (!down) Activate(level, index, false);
}

void MenuOverlay::OnKey(int vk) {
    const size_t deepest = levels_.size() - 1;
    const int highlighted = levels_.back().highlighted;
    switch (vk) {
        case kVkDown:
            MoveHighlight(1);
            return;
        case kVkUp:
            MoveHighlight(-1);
            return;
        case kVkRight:
            if (highlighted >= 0) OpenSubmenu(deepest, highlighted, true);
            return;
        case kVkLeft:
            CloseDeepest();
            return;
        case kVkEscape:
            if (deepest == 0) {
                Finish(0);
            } else {
                CloseDeepest();
            }
            return;
        case kVkReturn:
        case kVkSpace:
            Activate(deepest, highlighted, true);
            return;
        default:
            break;
    }
    // Any key not handled above is tried as an access key in the deepest box.
    ChooseByAccessKey(vk);
}

void MenuOverlay::ChooseByAccessKey(int vk) {
    const size_t deepest = levels_.size() - 1;
    const auto& items = levels_.back().menu->Items();
    std::vector<int> matches;
    for (size_t i = 0; i < items.size(); ++i) {
        if (MenuAccessKey(items[i].text) == vk && IsUsable(items[i]))
            matches.push_back(static_cast<int>(i));
    }
    // Greyed items do not count: their letter chooses nothing, and does not keep another item
    // with the same letter from being chosen at once.
    if (matches.empty()) return;
    // With a single match, the row is highlighted and then chosen, or its submenu opened with the
    // first row highlighted.
    if (matches.size() == 1) {
        Highlight(deepest, matches.front());
        Activate(deepest, matches.front(), true);
        return;
    }
    // A letter several items share moves the highlight to the next of them; Enter chooses.
    const int highlighted = levels_.back().highlighted;
    // The matches are in ascending order, so upper_bound picks the first match after the current
    // highlight; past the last one it wraps around. For example, with matches {2, 5} and row 5
    // highlighted, row 2 comes next.
    const auto next = std::upper_bound(matches.begin(), matches.end(), highlighted);
    Highlight(deepest, next == matches.end() ? matches.front() : *next);
}

void MenuOverlay::Draw(ImageSurface& target) {
    const i32 lineHeight = painter_.LineHeight();
    // Boxes are drawn from the root down, so each submenu covers its parent.
    for (const Level& level : levels_) {
        OverlayPainter::Panel(target, level.box, OverlayColours::kPanel, OverlayColours::kEdge);
        const auto& items = level.menu->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            const PopupMenu::Item& item = items[i];
            const Rect& row = level.rows[i];
            if (item.separator) {
                // A separator is a 1-pixel line across the middle of its row, inset 4 pixels at
                // each end.
                const i32 mid = (row.top + row.bottom) / 2;
                OverlayPainter::Fill(target, {row.left + 4, mid, row.right - 4, mid + 1},
                                     OverlayColours::kGreyText);
                continue;
            }
            // A greyed row that holds the highlight gets no bar.
            if (static_cast<int>(i) == level.highlighted && !item.greyed)
                OverlayPainter::Fill(target, row, OverlayColours::kHighlight);
            const u32 colour = item.greyed ? OverlayColours::kGreyText : OverlayColours::kText;
            const i32 textTop = row.top + (row.Height() - lineHeight) / 2;
            const i32 markTop = row.top + (row.Height() - 10) / 2;
            if (item.checked) OverlayPainter::CheckMark(target, row.left + 8, markTop, colour);
            painter_.Text(target, row.left + kCheckColumn, textTop, MenuItemLabel(item.text),
                          colour);
            if (item.submenu) OverlayPainter::Arrow(target, row.right - 14, markTop, colour);
        }
    }
}

}  // namespace vosk
