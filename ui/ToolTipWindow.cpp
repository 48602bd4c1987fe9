/*
 * Show wraps and measures the text, builds a picture just big enough for it, draws it, registers
 * the layer the first time, places the box and makes it visible. Hide only makes the layer
 * invisible. The layer stays registered with the manager until the destructor removes it.
 */
#include "ui/ToolTipWindow.h"

#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "ui/ToolTipControl.h"

namespace vosk {

ToolTipWindow::ToolTipWindow(CLayerManager* layers) : layers_(layers) {
    text_.SetFont(kFontSize, kRubyBand);
    text_.SetLinePitch(kLinePitch);
    text_.SetEscapes(false);
    text_.SetShadow(false);
    text_.SetColor(kInkColorRef);
}

ToolTipWindow::~ToolTipWindow() {
    // The layer is removed only if Show ever registered it.
    if (!layers_ || !layers_->HasLayer(&layer_)) return;
    layers_->SetVisible(&layer_, false);
    layers_->RemoveLayer(&layer_);
}

void ToolTipWindow::Draw(i32 width, i32 height) {
    // Filling everything with the frame color and then the inside with the background leaves a
    // 1-pixel frame.
    const Rect inside{1, 1, width - 1, height - 1};
    picture_.Fill(nullptr, kFrameColorRef, 255);
    picture_.Fill(&inside, kBackgroundColorRef, 255);
    const Rect clip{kPadding, kPadding, width - kPadding, height - kPadding};
    text_.SetCanvas(&picture_, &clip);
    text_.ResetCursor();
    for (const std::string& line : lines_) {
        text_.SetText(line);
        text_.InterpretText(true, false, nullptr, true);
        text_.NewLine();
    }
}

void ToolTipWindow::Show(const std::string& text, i32 x, i32 y, i32 maxWidth) {
    if (!layers_) return;
    Hide();
    // Measured as the drawer draws, so that the box holds every glyph it draws.
    const auto measure = [this](const std::string& piece) { return text_.MeasureText(piece); };
    // With the defaults this is min(1000, 1024 - 10) = 1000.
    const i32 wrapWidth = std::min(maxWidth, kScreenWidth - 2 * kPadding);
    lines_ = ToolTipControl::WrapText(text, measure, wrapWidth);
    i32 textWidth = 0;
    for (const std::string& line : lines_) textWidth = std::max(textWidth, measure(line));
    const i32 width = textWidth + 2 * kPadding;
    // For two lines: 2 * 20 + 2 * 5 = 50 pixels.
    const i32 height = static_cast<i32>(lines_.size()) * kLinePitch + 2 * kPadding;
    // If the picture cannot be made, nothing shows and shown_ stays false, because Hide has
    // already cleared it.
    if (!picture_.Create(width, height, 32)) return;
    Draw(width, height);
    // The layer is added only once; later tips reuse it with the new picture.
    if (!layers_->HasLayer(&layer_)) {
        layer_.Init();
        layer_.priority = kPriority;
        layers_->AddLayer(&layer_);
    }
    layers_->SetSurface(&layer_, &picture_);
    // The tip is opaque: copied, not blended.
    layers_->SetScaledFlag(&layer_, false);
    Place(x, y, width, height);
    layers_->SetVisible(&layer_, true);
    layers_->InvalidateLayer(&layer_, nullptr);
    shown_ = true;
}

// Below and right of the pointer; above it, or moved left, where the screen ends.
void ToolTipWindow::Place(i32 x, i32 y, i32 width, i32 height) {
    Point at{x + kOffsetX, y + kOffsetY};
    // With x 1000 and width 100, at.x would be 1012, and 1112 > 1024, so the box moves to 924. The
    // max with 0 keeps an over-wide box at the left edge.
    if (at.x + width > kScreenWidth) at.x = std::max(0, kScreenWidth - width);
    // The box flips to above the pointer, 4 pixels clear of it, and never starts above the
    // screen's top.
    if (at.y + height > kScreenHeight) at.y = std::max(0, y - height - 4);
    layers_->SetPosition(&layer_, &at, true);
}

void ToolTipWindow::Hide() {
    if (!shown_) return;
    shown_ = false;
    if (layers_ && layers_->HasLayer(&layer_)) layers_->SetVisible(&layer_, false);
}

}  // namespace vosk
