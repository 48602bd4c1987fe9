#pragma once
// One logical font of the text drawer: its parameters (those of a Windows logical font), created
// lazily on first use, and the glyph of one character at a time as alpha coverage the drawer
// blends directly. Glyphs come from the program's glyph cache (GlyphCache.h), so a character is
// rasterised once per font.
//
// A change of any parameter drops the created font; the next use creates it again with the
// parameters then held.
#include <memory>
#include <string>

#include "core/Types.h"
#include "graphics/text/GlyphCache.h"
#include "platform/FontRasterizer.h"

namespace vosk {

class GlyphFont {
  public:
    static constexpr const char* kDefaultFace = "Merriweather TS";
    static constexpr i32 kDefaultHeight = 22;
    static constexpr i32 kDefaultWeight = 500;
    static constexpr u32 kGray4Format = 5;
    static constexpr u32 kProofQuality = 2;
    static constexpr u32 kVariablePitch = 2;

    GlyphFont();
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // Every parameter back to its default (height 22, weight 500, "Merriweather TS", ...); the
    // font is dropped.
    void ResetFont();
    // A face name in the engine's byte strings (cp932; ASCII in practice), or the path of a font
    // file. Drops the font.
    void SetFaceName(const std::string& face);
    // Drops the created font; the next use creates it again.
    void Release();
    // Creates the font when there is none; false when no face can be loaded (tried again on the
    // next call).
    [[nodiscard]] bool EnsureCreated();

    // The coverage of one character code (a cp1252 byte; with character set 128 a cp932 byte or
    // lead byte << 8 | trail byte) as alpha values (0, or 135 to 255), GetGlyphMetrics().blackBoxY
    // rows of (blackBoxX + 3) & ~3 bytes. Null when the character has no outline (a space) or
    // there is no font; GetGlyphMetrics() then holds the cell increment. The bytes belong to the
    // glyph cache and stay valid at least until the next RenderGlyph.
    const u8* RenderGlyph(u32 code);
    // The advance of a character in pixels (GetCharWidth32); 0 without a font.
    i32 GetCharWidth(u32 code);

    const GlyphMetrics& GetGlyphMetrics() const { return glyphMetrics_; }
    // Read when the font is created; kept while it is dropped.
    const FontTextMetrics& GetTextMetrics() const { return textMetrics_; }
    // (maximum character width + 3) & ~3, from the last creation.
    i32 GetRowStride() const { return rowStride_; }
    // The family the face came from once created ("" before); the fallback when the face is not
    // installed.
    std::string GetResolvedFamily() const;

    const std::string& GetFaceName() const { return face_; }
    i32 GetHeight() const { return height_; }
    void SetHeight(i32 height) { Change(height_, height); }
    i32 GetWidth() const { return width_; }
    void SetWidth(i32 width) { Change(width_, width); }
    i32 GetEscapement() const { return escapement_; }
    void SetEscapement(i32 escapement) { Change(escapement_, escapement); }
    i32 GetOrientation() const { return orientation_; }
    void SetOrientation(i32 orientation) { Change(orientation_, orientation); }
    i32 GetWeight() const { return weight_; }
    void SetWeight(i32 weight) { Change(weight_, weight); }
    u32 GetItalic() const { return italic_; }
    void SetItalic(u32 italic) { Change(italic_, italic); }
    u32 GetUnderline() const { return underline_; }
    void SetUnderline(u32 underline) { Change(underline_, underline); }
    u32 GetStrikeOut() const { return strikeOut_; }
    void SetStrikeOut(u32 strikeOut) { Change(strikeOut_, strikeOut); }
    u32 GetCharSet() const { return charSet_; }
    void SetCharSet(u32 charSet) { Change(charSet_, charSet); }
    u32 GetOutputPrecision() const { return outPrecision_; }
    void SetOutputPrecision(u32 value) { Change(outPrecision_, value); }
    u32 GetClipPrecision() const { return clipPrecision_; }
    void SetClipPrecision(u32 value) { Change(clipPrecision_, value); }
    u32 GetQuality() const { return quality_; }
    void SetQuality(u32 quality) { Change(quality_, quality); }
    u32 GetPitchAndFamily() const { return pitchAndFamily_; }
    void SetPitchAndFamily(u32 value) { Change(pitchAndFamily_, value); }
    u32 GetGlyphFormat() const { return glyphFormat_; }

    // The cache fonts come from; null puts the program's cache back. Drops the font.
    void SetCache(GlyphCache* cache);
    bool IsCreated() const { return font_ != nullptr; }

  private:
    template <typename T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        Release();
    }
    GlyphFontKey MakeKey() const;

    i32 height_ = 0;
    i32 width_ = 0;
    i32 escapement_ = 0;
    i32 orientation_ = 0;
    i32 weight_ = 0;
    u32 glyphFormat_ = 0;
    u32 italic_ = 0;
    u32 underline_ = 0;
    u32 strikeOut_ = 0;
    u32 charSet_ = 0;
    u32 outPrecision_ = 0;
    u32 clipPrecision_ = 0;
    u32 quality_ = 0;
    u32 pitchAndFamily_ = 0;
    std::string face_;

    GlyphMetrics glyphMetrics_;
    FontTextMetrics textMetrics_;
    i32 rowStride_ = 0;
    GlyphCache* cache_ = nullptr;
    std::shared_ptr<CachedFont> font_;
};

}  // namespace vosk
