#pragma once
// One scaled font face, rasterised with FreeType in the terms of the Windows glyph-outline
// service: a logical-font height (a positive height is the character cell, ascent plus descent;
// a negative one the em height), weight and italic with the same synthesis GDI applies when the
// face lacks them, text metrics, and glyph bitmaps of 17 grey levels (0 to 16) with rows padded
// to 4 bytes.
//
// The engine-side font object (graphics/text/GlyphFont.h) turns code-page bytes into code points and
// keeps the results; nothing of FreeType shows through this header.
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

struct FontRequest {
    std::string face;    // family name in UTF-8, or a font file path (see FontLocator.h)
    i32 height = 0;      // > 0 cell height, < 0 em height, 0 a default 12-pixel em
    i32 width = 0;       // average character width; 0 keeps the face's proportions
    i32 escapement = 0;  // tenths of a degree, counter-clockwise: the baseline's angle
    i32 weight = 400;    // 0 counts as 400
    bool italic = false;
    std::string fallbackFamily = "serif";
    bool proportional = true;
    std::string language;  // a language the face must cover, as FontQuery::language
};

// The font's metrics in pixels, as the Windows text metrics give them.
struct FontTextMetrics {
    i32 height = 0;  // ascent + descent
    i32 ascent = 0;
    i32 descent = 0;
    i32 internalLeading = 0;  // height minus the em size
    i32 externalLeading = 0;
    i32 aveCharWidth = 0;
    i32 maxCharWidth = 0;
    i32 weight = 0;  // the weight drawn (a synthesised bold reports the requested weight)
    i32 overhang = 0;
    bool italic = false;
};

// Metrics of one rendered glyph, as the Windows glyph metrics give them: the black box (the
// bitmap's size), the glyph origin (the black box's top-left corner relative to the character
// origin on the baseline, y upward) and the cell increment (the pen's advance).
struct GlyphMetrics {
    u32 blackBoxX = 0;
    u32 blackBoxY = 0;
    i32 originX = 0;
    i32 originY = 0;
    i16 cellIncX = 0;
    i16 cellIncY = 0;
};

class FontRasterizer {
  public:
    // Locates the face (the named family, else the best match for the fallback family) and
    // scales it. Null when no face can be loaded at all.
    static std::unique_ptr<FontRasterizer> Create(const FontRequest& request);
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    const FontTextMetrics& Metrics() const;
    // The file the face came from, and the family it reports.
    const std::string& FilePath() const;
    const std::string& FamilyName() const;
    // Em size in pixels.
    i32 PixelsPerEm() const;

    // Renders a code point into `levels` (grey levels 0 to 16, blackBoxY rows of
    // (blackBoxX + 3) & ~3 bytes, padding 0). False, with `levels` empty, when the character has
    // no pixels (a space) or no glyph can be loaded; the metrics still hold the cell increment.
    // A code point the face lacks draws the face's missing-character glyph.
    bool RenderGray17(char32_t codePoint, GlyphMetrics& metrics, std::vector<u8>& levels);
    // The advance of a code point in whole pixels (what GetCharWidth32 reports).
    i32 CharWidth(char32_t codePoint);

  private:
    struct Impl;
    explicit FontRasterizer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vosk
