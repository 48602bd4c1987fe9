#pragma once
// Something drawn over the game picture that takes the player's input while it is open: the
// popup menu, the questions, and later panels that need a question of their own. Points are
// game points (0..1024, 0..640); keys are virtual keys (platform/VirtualKeys.h).
#include "core/Types.h"

namespace vosk {

class ImageSurface;

class OverlayWidget {
  public:
    virtual ~OverlayWidget() = default;

    virtual void OnMouseMove(i32 x, i32 y) = 0;
    // button: 1 left, 2 right.
    virtual void OnMouseButton(i32 x, i32 y, int button, bool down) = 0;
    virtual void OnKey(int vk) = 0;
    // A typed character (a Unicode code point); only text fields take it.
    virtual void OnText(u32 /*codePoint*/) {}
    // The player chose or cancelled: the widget closes.
    virtual bool IsDone() const = 0;
    // Draws the widget into a transparent picture of the screen's size.
    virtual void Draw(ImageSurface& target) = 0;
    // True once after something changed that the picture shows.
    bool TakeChanged() {
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }

  protected:
    void MarkChanged() { changed_ = true; }

  private:
    bool changed_ = true;
};

}  // namespace vosk
