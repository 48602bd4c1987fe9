/*
 * Keeps the parameters of one logical font and builds the font from them only on first use.
 * EnsureCreated turns the parameters into a GlyphFontKey and gets a shared font from the glyph
 * cache. RenderGlyph and GetCharWidth call EnsureCreated first and then read from that font. Every
 * setter, SetFaceName and SetCache call Release, so the next use builds the font again from the
 * current values. Only face, height, width, escapement, weight, italic, character set and
 * pitch-and-family go into the key, so the other stored parameters never reach the cache.
 */
#include "graphics/text/GlyphFont.h"

#include <algorithm>

#include "platform/TextCodec.h"

namespace vosk {
namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

GlyphFont::GlyphFont() {
    ResetFont();
}

GlyphFont::~GlyphFont() = default;

void GlyphFont::ResetFont() {
    Release();
    width_ = escapement_ = orientation_ = 0;
    italic_ = underline_ = strikeOut_ = charSet_ = outPrecision_ = clipPrecision_ = 0;
    height_ = kDefaultHeight;
    weight_ = kDefaultWeight;
    glyphFormat_ = kGray4Format;
    quality_ = kProofQuality;
    pitchAndFamily_ = kVariablePitch;
    face_ = kDefaultFace;
}

void GlyphFont::SetFaceName(const std::string& face) {
    Release();
    face_ = face;
}

void GlyphFont::Release() {
    font_.reset();
}

void GlyphFont::SetCache(GlyphCache* cache) {
    Release();
    cache_ = cache;
}

GlyphFontKey GlyphFont::MakeKey() const {
    GlyphFontKey key;
    // ASCII names, including font file paths, go to the cache unchanged; any other name is
    // converted from cp932 to UTF-8, and bytes that don't convert are lost.
    key.face = IsAscii(face_) ? face_ : Cp932ToUtf8Lossy(face_);
    key.height = height_;
    key.width = width_;
    key.escapement = escapement_;
    key.weight = weight_;
    key.italic = italic_;
    key.charSet = charSet_;
    key.pitchAndFamily = pitchAndFamily_;
    return key;
}

bool GlyphFont::EnsureCreated() {
    if (font_) return true;
    // With no cache set, the program-wide cache from GetGlyphCache is used.
    GlyphCache& cache = cache_ ? *cache_ : GetGlyphCache();
    font_ = cache.Acquire(MakeKey());
    // On failure font_ stays null, so the next call tries again; textMetrics_ and rowStride_ keep
    // the values from the last successful creation.
    if (!font_) return false;
    textMetrics_ = font_->Metrics();
    // Rounds up to a multiple of 4: a maximum width of 21 gives 24, and 24 stays 24.
    rowStride_ = (textMetrics_.maxCharWidth + 3) & ~3;
    return true;
}

const u8* GlyphFont::RenderGlyph(u32 code) {
    if (!EnsureCreated()) return nullptr;
    const CachedGlyph& glyph = font_->Glyph(code);
    glyphMetrics_ = glyph.metrics;
    // glyphMetrics_ is updated even when the return is null, so the caller still gets the advance
    // of a blank glyph.
    return glyph.alpha.empty() ? nullptr : glyph.alpha.data();
}

i32 GlyphFont::GetCharWidth(u32 code) {
    if (!EnsureCreated()) return 0;
    return font_->CharWidth(code);
}

std::string GlyphFont::GetResolvedFamily() const {
    return font_ ? font_->Rasterizer().FamilyName() : std::string();
}

}  // namespace vosk
