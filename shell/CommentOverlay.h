#pragma once
// The save comment field drawn over the game: the caption, "Comment", a one-line text field and
// the OK and Cancel buttons. It opens on the slot's comment, whole. Typed characters (the window
// system's text input) go into the field while the text still fits the save's 36-byte cp932
// comment; characters cp932 cannot write and control characters are refused. A refused character is
// never dropped without a sign: a line under the field says why until the next edit, and a count
// shows the bytes used. Enter or OK confirms, Escape or Cancel cancels, Backspace takes the last
// character back.
#include <string>

#include "core/Rect.h"
#include "shell/OverlayWidget.h"

namespace vosk {

class OverlayPainter;

class CommentOverlay : public OverlayWidget {
  public:
    static constexpr size_t kLimitBytes = 36;

    // `offered` is the slot's present comment (UTF-8). The painter must outlive the overlay.
    CommentOverlay(const std::string& offered, OverlayPainter& painter);

    void OnMouseMove(i32, i32) override {}
    void OnMouseButton(i32 x, i32 y, int button, bool down) override;
    void OnKey(int vk) override;
    void OnText(u32 codePoint) override;
    bool IsDone() const override { return done_; }
    void Draw(ImageSurface& target) override;

    // Why the last typed character was refused; kNone once an edit went through.
    enum class Notice { kNone, kCannotStore, kFull };

    bool Accepted() const { return accepted_; }
    Notice GetNotice() const { return notice_; }
    // The bytes the comment takes in a save.
    size_t StoredBytes() const;
    // The text in the field, UTF-8.
    const std::string& Text() const { return text_; }
    const Rect& OkButton() const { return ok_; }
    const Rect& CancelButton() const { return cancel_; }

  private:
    // Adds the character when the text with it still has a cp932 form of at most `limitBytes`;
    // else why not.
    Notice Append(u32 codePoint, size_t limitBytes);
    // The cp932 text the field shows.
    std::string ShownText();
    void Finish(bool accepted);
    void SetNotice(Notice notice);
    void DrawStatus(ImageSurface& target, i32 line);

    OverlayPainter& painter_;
    std::string text_;
    Rect box_{312, 240, 712, 420};
    Rect field_{330, 300, 694, 330};
    Rect ok_{460, 372, 560, 404};
    Rect cancel_{578, 372, 678, 404};
    bool done_ = false;
    bool accepted_ = false;
    Notice notice_ = Notice::kNone;
};

}  // namespace vosk
