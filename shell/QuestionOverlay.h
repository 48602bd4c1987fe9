#pragma once
// A question or message drawn over the game (close, exit, about; later the questions of the
// panels): the caption, the text in lines, and the buttons of the box style with the default
// one focused. Mouse: a click on a button answers. Keys: Left/Right/Tab move the focus, Enter or
// Space answers the focused button, Escape answers as closing the box would, and a button's
// first letter (Y, N, O, C ...) answers it.
#include <string>
#include <vector>

#include "core/Rect.h"
#include "platform/MessageBox.h"
#include "shell/OverlayWidget.h"

namespace vosk {

class OverlayPainter;

class QuestionOverlay : public OverlayWidget {
  public:
    // The painter must outlive the overlay.
    QuestionOverlay(const MessageBoxRequest& request, OverlayPainter& painter);

    void OnMouseMove(i32 x, i32 y) override;
    void OnMouseButton(i32 x, i32 y, int button, bool down) override;
    void OnKey(int vk) override;
    bool IsDone() const override { return answer_ != 0; }
    void Draw(ImageSurface& target) override;

    // One of MessageBoxAnswer once done, 0 before.
    int Answer() const { return answer_; }
    const Rect& Box() const { return box_; }
    // Where the caption (cp932, as the box's request gives it) is drawn.
    const Rect& Title() const { return title_; }
    const std::vector<Rect>& ButtonRects() const { return buttonRects_; }
    const std::vector<MessageBoxButton>& Buttons() const { return buttons_; }
    size_t Focused() const { return focused_; }

  private:
    void Focus(size_t index);

    OverlayPainter& painter_;
    std::string caption_;
    std::vector<std::string> lines_;
    std::vector<MessageBoxButton> buttons_;
    std::vector<Rect> buttonRects_;
    Rect box_;
    Rect title_;
    size_t focused_ = 0;
    int pressed_ = -1;
    int closeAnswer_ = 0;
    int answer_ = 0;
};

}  // namespace vosk
