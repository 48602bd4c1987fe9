#pragma once
// The tip itself: a small framed box of text on a layer above everything of the game picture,
// placed below and right of the pointer and kept inside the screen. Long texts are broken into
// lines no wider than the tip's maximum width.
//
// Main thread only.
#include <string>
#include <vector>

#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/text/CTextDrawer.h"

namespace vosk {

class CLayerManager;

class ToolTipWindow {
  public:
    // Above the panels and the notices.
    static constexpr i32 kPriority = 2100000;
    static constexpr i32 kFontSize = 16;
    // The band the text drawer keeps above every line for ruby, which tips never have.
    static constexpr i32 kRubyBand = 4;
    static constexpr i32 kPadding = 5;
    static constexpr i32 kLinePitch = 20;
    // Where the box goes from the pointer.
    static constexpr i32 kOffsetX = 12;
    static constexpr i32 kOffsetY = 20;
    static constexpr i32 kScreenWidth = 1024;
    static constexpr i32 kScreenHeight = 640;
    // COLORREFs (red in the low byte), and the pixels they become.
    static constexpr u32 kBackgroundColorRef = 0xE1FFFF;
    static constexpr u32 kFrameColorRef = 0x505050;
    static constexpr u32 kBackground = 0xFFFFFFE1;
    static constexpr u32 kFrame = 0xFF505050;
    static constexpr u32 kInkColorRef = 0x000000;

    // Null layers: nothing is ever shown.
    explicit ToolTipWindow(CLayerManager* layers);
    // Takes the layer out of the layer manager.
    ~ToolTipWindow();
    ToolTipWindow(const ToolTipWindow&) = delete;
    ToolTipWindow& operator=(const ToolTipWindow&) = delete;

    // Draws the text, wrapped at `maxWidth` (at most what the screen holds), and shows it near
    // the pointer at (x, y), inside the screen.
    void Show(const std::string& text, i32 x, i32 y, i32 maxWidth);
    void Hide();
    bool IsShown() const { return shown_; }
    const LayerEntry& Layer() const { return layer_; }
    const ImageSurface& Picture() const { return picture_; }
    // The lines of the tip shown last.
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    void Draw(i32 width, i32 height);
    void Place(i32 x, i32 y, i32 width, i32 height);

    CLayerManager* layers_;
    ImageSurface picture_;
    CTextDrawer text_;
    std::vector<std::string> lines_;
    bool shown_ = false;
    // After the picture, so that the layer leaves the compositor before the picture goes.
    LayerEntry layer_;
};

}  // namespace vosk
