#pragma once
// Draws the engine's widget look over the game: translucent panels with a light edge, a
// highlight bar, buttons, check marks, submenu arrows and text in the engine's glyph font. The
// target is a 32-bit picture (0xAARRGGBB) that starts transparent and is shown over the game.
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/text/GlyphFont.h"

namespace vosk {

class ImageSurface;

struct OverlayColours {
    static constexpr u32 kPanel = 0xE0182030u;
    static constexpr u32 kEdge = 0xFFB8C4D8u;
    static constexpr u32 kHighlight = 0xFF3A5A8Cu;
    static constexpr u32 kText = 0xFFF2F2F2u;
    static constexpr u32 kGreyText = 0xFF7C8494u;
    static constexpr u32 kButton = 0xFF2A3650u;
};

class OverlayPainter {
  public:
    static constexpr i32 kTextHeight = 18;

    OverlayPainter();

    // Makes the target a transparent picture of the screen's size (kept when it already is).
    static void Clear(ImageSurface& target);
    // Blends `argb` over the rectangle (clipped to the target).
    static void Fill(ImageSurface& target, const Rect& rect, u32 argb);
    // A panel: filled, with a one-pixel edge.
    static void Panel(ImageSurface& target, const Rect& rect, u32 fill, u32 edge);
    static void CheckMark(ImageSurface& target, i32 x, i32 y, u32 argb);
    static void Arrow(ImageSurface& target, i32 x, i32 y, u32 argb);

    // The text's advance in pixels (cp932 bytes, one line).
    i32 TextWidth(const std::string& text);
    // Draws one line of cp932 text with its top at y.
    void Text(ImageSurface& target, i32 x, i32 y, const std::string& text, u32 argb);
    // The same for a line of UTF-8 text.
    i32 TextWidthUtf8(const std::string& text);
    void TextUtf8(ImageSurface& target, i32 x, i32 y, const std::string& text, u32 argb);
    i32 LineHeight();

  private:
    // The glyph of one character: its font and the code that font takes.
    struct Glyph {
        GlyphFont* font;
        u32 code;
    };
    Glyph GlyphOf(u32 codePoint);
    i32 Width(const std::vector<u32>& codePoints);
    void Draw(ImageSurface& target, i32 x, i32 y, const std::vector<u32>& codePoints, u32 argb);

    // ASCII comes from the Western font, as it always has; every other character from a font
    // asked for Japanese, which takes cp932 codes.
    GlyphFont font_;
    GlyphFont wideFont_;
};

}  // namespace vosk
