/*
 * Holds the save comment as UTF-8 text and keeps it writable in cp932 within 36 bytes, checking
 * every addition by encoding the whole text again. Typed characters pass through OnText and
 * Append, and Backspace through OnKey. OK, Cancel, Enter and Escape go through Finish, which sets
 * done_ and accepted_ for the caller to read. Each change marks the overlay changed; Draw then
 * lays out the fixed rectangles, scrolls the shown text with ShownText, and lets DrawStatus show
 * the byte count and the last refusal.
 */
#include "shell/CommentOverlay.h"

#include <optional>
#include <tuple>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "platform/TextCodec.h"
#include "platform/VirtualKeys.h"
#include "shell/OverlayPainter.h"

namespace vosk {
namespace {

// The left inset of the "SAVE" caption inside the box.
constexpr i32 kMargin = 18;
// Between the field's edges and its text (the caret included).
constexpr i32 kFieldPadding = 6;
// The colour of the byte count once it is full, and of the refusal line.
constexpr u32 kNoticeText = 0xFFFFC060u;
constexpr const char* kCannotStoreText = "That character cannot be kept in a save.";
constexpr const char* kFullText = "Full: a comment keeps 36 bytes.";

bool IsControl(u32 codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F;
}

// Right and bottom edges lie outside, so the OK and Cancel rectangles, 18 points apart, never both
// hold the same point.
bool Contains(const Rect& r, i32 x, i32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The cp932 form of the text, or nothing when cp932 cannot write it.
std::optional<std::string> AsCp932(const std::string& utf8) {
    std::string out;
    if (!Utf8ToCp932(utf8, out)) return std::nullopt;
    return out;
}

}  // namespace

// Passing npos as the limit lifts the 36-byte cap. Characters cp932 cannot write are still left
// out, and no notice is shown for them.
CommentOverlay::CommentOverlay(const std::string& offered, OverlayPainter& painter)
    : painter_(painter) {
    // The slot's comment is offered whole: widening may have made it longer than typing may
    // reach, and OK on it unchanged must keep it unchanged.
    for (const u32 c : Utf8CodePoints(offered))
        if (!IsControl(c)) (void)Append(c, std::string::npos);
}

size_t CommentOverlay::StoredBytes() const {
    // Gives 0 if the text has no cp932 form.
    return AsCp932(text_).value_or(std::string()).size();
}

void CommentOverlay::SetNotice(Notice notice) {
    // Marks a change only when the notice differs, so repeated refusals of the same kind do not
    // cause a redraw.
    if (notice_ == notice) return;
    notice_ = notice;
    MarkChanged();
}

void CommentOverlay::Finish(bool accepted) {
    done_ = true;
    accepted_ = accepted;
    MarkChanged();
}

void CommentOverlay::OnMouseButton(i32 x, i32 y, int button, bool down) {
    // Acts only on the release of the left button; a press does nothing.
    if (button != 1 || down) return;
    if (Contains(ok_, x, y)) Finish(true);
    if (Contains(cancel_, x, y)) Finish(false);
}

void CommentOverlay::OnKey(int vk) {
    switch (vk) {
        case kVkReturn:
            Finish(true);
            return;
        case kVkEscape:
            Finish(false);
            return;
        case kVkBack: {
            // Removes one whole code point, not one byte, by decoding the text and encoding it
            // again, so a multi-byte character goes as a whole.
            std::vector<u32> points = Utf8CodePoints(text_);
            if (points.empty()) return;
            points.pop_back();
            text_.clear();
            for (const u32 c : points) text_ += Utf8FromCodePoint(c);
            notice_ = Notice::kNone;
            MarkChanged();
            return;
        }
        default:
            return;
    }
}

void CommentOverlay::OnText(u32 codePoint) {
    // After Finish the field takes no more characters.
    if (done_ || IsControl(codePoint)) return;
    const Notice refused = Append(codePoint, kLimitBytes);
    // A refused character leaves the text unchanged and only sets the notice.
    if (refused != Notice::kNone) return SetNotice(refused);
    notice_ = Notice::kNone;
    MarkChanged();
}

CommentOverlay::Notice CommentOverlay::Append(u32 codePoint, size_t limitBytes) {
    const std::string longer = text_ + Utf8FromCodePoint(codePoint);
    const std::optional<std::string> cp932 = AsCp932(longer);
    if (!cp932) return Notice::kCannotStore;
    // The size is measured in cp932, not UTF-8. With 35 bytes used, an ASCII letter fits and
    // brings the total to 36, while a character taking two cp932 bytes would make 37 and gives
    // kFull.
    if (cp932->size() > limitBytes) return Notice::kFull;
    text_ = longer;
    return Notice::kNone;
}

std::string CommentOverlay::ShownText() {
    std::vector<u32> points = Utf8CodePoints(text_);
    // The room is the field's width less the padding on both sides: 364 - 12 = 352.
    const i32 room = field_.Width() - 2 * kFieldPadding;
    std::string shown = AsCp932(text_).value_or(std::string());
    // As an edit box scrolls, a text wider than the field shows its end, where the caret is.
    while (!points.empty() && painter_.TextWidth(shown) > room) {
        // Drops one code point from the front and measures again, so the shown end is always made
        // of whole characters; an empty list ends the loop.
        points.erase(points.begin());
        std::string rest;
        for (const u32 c : points) rest += Utf8FromCodePoint(c);
        shown = AsCp932(rest).value_or(std::string());
    }
    return shown;
}

void CommentOverlay::Draw(ImageSurface& target) {
    const i32 line = painter_.LineHeight();
    // Covers the whole screen before the box is drawn.
    OverlayPainter::Fill(target, {0, 0, ImageSurface::kScreenWidth, ImageSurface::kScreenHeight},
                         0x60000000u);
    OverlayPainter::Panel(target, box_, OverlayColours::kPanel, OverlayColours::kEdge);
    painter_.Text(target, box_.left + kMargin, box_.top + 12, "SAVE", OverlayColours::kGreyText);
    painter_.Text(target, field_.left, field_.top - line - 4, "Comment", OverlayColours::kText);
    OverlayPainter::Panel(target, field_, 0xFF10141Cu, OverlayColours::kEdge);
    const std::string shown = ShownText();
    // Centres one text line vertically in the field.
    const i32 textY = field_.top + (field_.Height() - line) / 2;
    painter_.Text(target, field_.left + kFieldPadding, textY, shown, OverlayColours::kText);
    // The caret stands one point after the end of the shown text; it is 2 points wide and one line
    // tall.
    const i32 caret = field_.left + kFieldPadding + painter_.TextWidth(shown) + 1;
    OverlayPainter::Fill(target, {caret, textY, caret + 2, textY + line}, OverlayColours::kText);
    DrawStatus(target, line);
    // OK is always drawn as the focused button, the one Enter confirms.
    for (const auto& [rect, label, focused] :
         {std::tuple{ok_, "OK", true}, std::tuple{cancel_, "Cancel", false}}) {
        OverlayPainter::Panel(target, rect,
                              focused ? OverlayColours::kHighlight : OverlayColours::kButton,
                              focused ? OverlayColours::kText : OverlayColours::kEdge);
        painter_.Text(target, rect.left + (rect.Width() - painter_.TextWidth(label)) / 2,
                      rect.top + (rect.Height() - line) / 2, label, OverlayColours::kText);
    }
}

// The bytes used, right of the caption "Comment" (lit once the comment is full), and under the
// field why the last character was refused.
void CommentOverlay::DrawStatus(ImageSurface& target, i32 line) {
    const size_t used = StoredBytes();
    // The count reads like "12/36" and is lit from 36 on.
    const std::string count = std::to_string(used) + "/" + std::to_string(kLimitBytes);
    painter_.Text(target, field_.right - painter_.TextWidth(count), field_.top - line - 4, count,
                  used >= kLimitBytes ? kNoticeText : OverlayColours::kGreyText);
    // Only the last refusal shows; an accepted character or a Backspace clears it.
    const char* notice = notice_ == Notice::kCannotStore ? kCannotStoreText
                         : notice_ == Notice::kFull      ? kFullText
                                                         : nullptr;
    if (notice) painter_.Text(target, field_.left, field_.bottom + 8, notice, kNoticeText);
}

}  // namespace vosk
