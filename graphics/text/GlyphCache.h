#pragma once
// The glyphs the text drawers have rendered, kept per font (face, size, weight and the other
// parameters that change a glyph's shape) and character code, so a page drawn again costs no
// rasterising. One cache serves the whole program (GetGlyphCache); main thread only.
#include <array>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Types.h"
#include "platform/FontRasterizer.h"

namespace vosk {

// What tells two logical fonts apart where their glyphs are concerned.
struct GlyphFontKey {
    std::string face;
    i32 height = 0;
    i32 width = 0;
    i32 escapement = 0;
    i32 weight = 0;
    u32 italic = 0;
    u32 charSet = 0;
    u32 pitchAndFamily = 0;
    bool operator==(const GlyphFontKey&) const = default;
};

struct GlyphFontKeyHash {
    size_t operator()(const GlyphFontKey& key) const;
};

// One rendered character: its metrics and its coverage as alpha values ready to blend (0, or
// 135 to 255 in steps of 8 for the grey levels 1 to 16), rows of (blackBoxX + 3) & ~3 bytes.
struct CachedGlyph {
    GlyphMetrics metrics;
    std::vector<u8> alpha;  // empty when the character has no outline
};

// One created font and the glyphs rendered with it.
class CachedFont {
  public:
    // `charSet` is the Windows character set the codes are in: 128 (Shift-JIS) reads a code
    // as a cp932 byte or byte pair, every other set as one cp1252 byte (the low byte).
    CachedFont(std::unique_ptr<FontRasterizer> rasterizer, u32 charSet);

    const FontTextMetrics& Metrics() const { return rasterizer_->Metrics(); }
    const FontRasterizer& Rasterizer() const { return *rasterizer_; }
    // The glyph of a character code, rendered on first use. The reference stays valid until
    // Forget or the font's end.
    const CachedGlyph& Glyph(u32 code);
    // The character's advance in pixels (GetCharWidth32), measured on first use.
    i32 CharWidth(u32 code);
    // Drops every glyph and width.
    void Forget();
    // Glyphs rasterised so far (a cache miss each).
    u64 RenderCount() const { return renderCount_; }

    char32_t ToCodePoint(u32 code) const;

  private:
    static constexpr i32 kUnmeasured = -1;
    std::unique_ptr<CachedGlyph> Render(u32 code);
    i32 MeasureWidth(u32 code);

    std::unique_ptr<FontRasterizer> rasterizer_;
    u32 charSet_;
    std::array<std::unique_ptr<CachedGlyph>, 256> byteGlyphs_;
    std::unordered_map<u32, std::unique_ptr<CachedGlyph>> wideGlyphs_;
    std::array<i32, 256> byteWidths_;
    std::unordered_map<u32, i32> wideWidths_;
    u64 renderCount_ = 0;
};

class GlyphCache {
  public:
    // At most this many fonts are kept when no one holds them.
    static constexpr size_t kKeptFonts = 24;

    // The font for the key: the one made before, else a new one. Null when no face loads; the
    // next call tries again.
    std::shared_ptr<CachedFont> Acquire(const GlyphFontKey& key);
    // Forgets every glyph of every font, fonts in use included (glyph pointers handed out
    // before become invalid), and lets go of the fonts. Pages drawn after it start cold.
    void Clear();

    size_t FontCount() const { return fonts_.size(); }
    u64 FontsCreated() const { return fontsCreated_; }

  private:
    using Entry = std::pair<GlyphFontKey, std::shared_ptr<CachedFont>>;
    void Trim();

    std::list<Entry> order_;  // most recently acquired first
    std::unordered_map<GlyphFontKey, std::list<Entry>::iterator, GlyphFontKeyHash> fonts_;
    std::vector<std::weak_ptr<CachedFont>> handedOut_;
    u64 fontsCreated_ = 0;
};

// The program's glyph cache.
GlyphCache& GetGlyphCache();

}  // namespace vosk
