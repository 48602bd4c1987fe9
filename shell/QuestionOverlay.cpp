/*
 * Lays out a centred box once from the request, turns mouse and key input into an answer, and
 * paints the box in Draw. The constructor measures the caption, the broken text lines and the
 * button row with the painter, and fixes every rectangle. The input handlers only move focused_,
 * track a pressed button or set answer_, calling MarkChanged when something visible changes. A
 * nonzero answer_ is what IsDone reports.
 */
#include "shell/QuestionOverlay.h"

#include <algorithm>
#include <cctype>

#include "graphics/pictures/ImageSurface.h"
#include "platform/VirtualKeys.h"
#include "shell/OverlayPainter.h"

namespace vosk {

namespace {

constexpr i32 kMargin = 18;
constexpr i32 kButtonWidth = 96;
constexpr i32 kButtonGap = 12;
// Only the text lines are broken at this width; the box width also follows the caption and the
// button row.
constexpr i32 kMaxTextWidth = 760;

bool Contains(const Rect& r, i32 x, i32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The text's lines ("\n", "\r\n"), long ones broken between words.
std::vector<std::string> BreakLines(const std::string& text, OverlayPainter& painter) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= means a text ending in a newline, or an empty text, still yields a final empty
    // line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Repeatedly splits off the longest prefix ending before a space that fits. For example,
        // if "aaa bbb" is too wide, cut falls back to 4, "aaa" is pushed and "bbb" remains.
        while (painter.TextWidth(line) > kMaxTextWidth) {
            size_t cut = line.size();
            while (cut > 0 && (line[cut - 1] != ' ' ||
                               painter.TextWidth(line.substr(0, cut - 1)) > kMaxTextWidth))
                --cut;
            // With no space whose prefix fits, the remainder is kept as one line wider than the
            // limit.
            if (cut == 0) break;
            // cut - 1 leaves the space out; the erase below removes it along with the pushed part.
            lines.push_back(line.substr(0, cut - 1));
            line.erase(0, cut);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

QuestionOverlay::QuestionOverlay(const MessageBoxRequest& request, OverlayPainter& painter)
    : painter_(painter),
      caption_(request.caption),
      lines_(BreakLines(request.text, painter)),
      buttons_(MessageBoxButtons(request.flags)),
      focused_(MessageBoxDefaultIndex(request.flags)),
      closeAnswer_(MessageBoxCloseAnswer(request.flags)) {
    const i32 line = painter_.LineHeight();
    i32 textWidth = painter_.TextWidth(caption_);
    for (const std::string& l : lines_) textWidth = std::max(textWidth, painter_.TextWidth(l));
    const i32 count = static_cast<i32>(buttons_.size());
    const i32 buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const i32 width = std::max(textWidth, buttonsWidth) + 2 * kMargin;
    const i32 buttonHeight = line + 10;
    const i32 height = kMargin + line + 10 + static_cast<i32>(lines_.size()) * line + kMargin +
                       buttonHeight + kMargin;
    // Clamped at 0, so a box larger than the screen starts at its top-left edge instead of off it.
    const i32 left = std::max(0, (ImageSurface::kScreenWidth - width) / 2);
    const i32 top = std::max(0, (ImageSurface::kScreenHeight - height) / 2);
    box_ = {left, top, left + width, top + height};
    title_ = {left + kMargin, top + kMargin, left + kMargin + painter_.TextWidth(caption_),
              top + kMargin + line};
    // The button row is centred in the box, whichever of the text or the buttons set its width.
    i32 x = left + (width - buttonsWidth) / 2;
    const i32 y = box_.bottom - kMargin - buttonHeight;
    for (i32 i = 0; i < count; ++i) {
        buttonRects_.push_back({x, y, x + kButtonWidth, y + buttonHeight});
        x += kButtonWidth + kButtonGap;
    }
}

void QuestionOverlay::Focus(size_t index) {
    // Out-of-range indices and the already focused index are ignored, so MarkChanged runs only on
    // a real move.
    if (index == focused_ || index >= buttons_.size()) return;
    focused_ = index;
    MarkChanged();
}

void QuestionOverlay::OnMouseMove(i32 x, i32 y) {
    for (size_t i = 0; i < buttonRects_.size(); ++i) {
        if (Contains(buttonRects_[i], x, y)) Focus(i);
    }
}

void QuestionOverlay::OnMouseButton(i32 x, i32 y, int button, bool down) {
    // Only button 1 is handled; other buttons neither focus nor answer.
    if (button != 1) return;
    for (size_t i = 0; i < buttonRects_.size(); ++i) {
        if (!Contains(buttonRects_[i], x, y)) continue;
        Focus(i);
        // Answered on the release over the button it was pressed on.
        if (down) {
            pressed_ = static_cast<int>(i);
        } else if (pressed_ == static_cast<int>(i)) {
            answer_ = buttons_[i].answer;
            MarkChanged();
        }
        return;
    }
    // A release away from every button drops the press, so releasing there answers nothing.
    if (!down) pressed_ = -1;
}

void QuestionOverlay::OnKey(int vk) {
    const size_t count = buttons_.size();
    switch (vk) {
        case kVkLeft:
            // Adding count before subtracting keeps the unsigned index from wrapping: focused 0 of
            // 3 gives (0+2)%3 = 2, the last button.
            Focus((focused_ + count - 1) % count);
            return;
        case kVkRight:
        case kVkTab:
            Focus((focused_ + 1) % count);
            return;
        case kVkReturn:
        case kVkSpace:
            answer_ = buttons_[focused_].answer;
            MarkChanged();
            return;
        case kVkEscape:
            answer_ = closeAnswer_;
            MarkChanged();
            return;
        default:
            break;
    }
    // Any other key is compared with each label's upper-cased first byte; the first button that
    // matches answers.
    for (const MessageBoxButton& b : buttons_) {
        if (std::toupper(static_cast<unsigned char>(b.label[0])) == vk) {
            answer_ = b.answer;
            MarkChanged();
            return;
        }
    }
}

void QuestionOverlay::Draw(ImageSurface& target) {
    const i32 line = painter_.LineHeight();
    OverlayPainter::Fill(target, {0, 0, ImageSurface::kScreenWidth, ImageSurface::kScreenHeight},
                         0x60000000u);
    OverlayPainter::Panel(target, box_, OverlayColours::kPanel, OverlayColours::kEdge);
    painter_.Text(target, title_.left, title_.top, caption_, OverlayColours::kGreyText);
    // The 10-pixel gap matches the one counted into the box height in the constructor.
    i32 y = title_.bottom + 10;
    for (const std::string& l : lines_) {
        painter_.Text(target, box_.left + kMargin, y, l, OverlayColours::kText);
        y += line;
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Rect& r = buttonRects_[i];
        const bool focused = i == focused_;
        OverlayPainter::Panel(target, r,
                              focused ? OverlayColours::kHighlight : OverlayColours::kButton,
                              focused ? OverlayColours::kText : OverlayColours::kEdge);
        const std::string label = buttons_[i].label;
        painter_.Text(target, r.left + (r.Width() - painter_.TextWidth(label)) / 2,
                      r.top + (r.Height() - line) / 2, label, OverlayColours::kText);
    }
}

}  // namespace vosk
