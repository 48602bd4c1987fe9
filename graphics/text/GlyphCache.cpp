/*
 * Keeps each created font's rendered glyphs and advances so repeated text is not rasterised again,
 * and keeps a bounded set of fonts by key. GlyphCache::Acquire returns the font already made for a
 * key. Otherwise it builds a rasteriser request from the key, and the oldest fonts beyond
 * kKeptFonts leave the cache while any holder keeps them alive. CachedFont turns a character code
 * into a code point by its character set, renders a glyph on first request and turns grey levels
 * into alpha. Clear empties every font still alive through the weak list.
 */
#include "graphics/text/GlyphCache.h"

#include <algorithm>
#include <functional>

#include "platform/Cp1252.h"
#include "platform/TextCodec.h"

namespace vosk {
namespace {

// Shift-JIS in the Windows character-set numbering.
constexpr u32 kShiftJisCharSet = 128;

// The grey levels 1 to 16 become alpha 135 to 255: any touched pixel at least half opaque.
u8 LevelToAlpha(u8 level) {
    // Level 1 gives 135, level 8 gives 191 and level 16 gives 255. Levels above 16 are treated as
    // 16, and 0 stays 0.
    return level == 0 ? 0 : static_cast<u8>(127 + 8 * std::min<u8>(level, 16));
}

// Decodes only the first UTF-8 sequence, choosing its length from the lead byte; missing bytes
// read as 0. For example, E3 81 82 gives 0x3042.
char32_t FirstCodePoint(const std::string& utf8) {
    if (utf8.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<u8>(i < utf8.size() ? utf8[i] : 0); };
    const u8 lead = b(0);
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) return ((lead & 0x1F) << 6) | (b(1) & 0x3F);
    if ((lead & 0xF0) == 0xE0) return ((lead & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((lead & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

void HashMix(size_t& seed, size_t value) {
    // The golden-ratio mixing step of the common hash-combine idiom.
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

// The face and every numeric field are mixed in a fixed order, so keys equal under operator== hash
// alike.
size_t GlyphFontKeyHash::operator()(const GlyphFontKey& key) const {
    size_t seed = std::hash<std::string>()(key.face);
    for (const i64 v : {i64{key.height}, i64{key.width}, i64{key.escapement}, i64{key.weight},
                        i64{key.italic}, i64{key.charSet}, i64{key.pitchAndFamily}})
        HashMix(seed, std::hash<i64>()(v));
    return seed;
}

CachedFont::CachedFont(std::unique_ptr<FontRasterizer> rasterizer, u32 charSet)
    : rasterizer_(std::move(rasterizer)), charSet_(charSet) {
    byteWidths_.fill(kUnmeasured);
}

char32_t CachedFont::ToCodePoint(u32 code) const {
    // Other character sets use only the low byte, as cp1252. For Shift-JIS, a code above 0xFF is a
    // byte pair with the lead byte high. A failed conversion gives U+FFFD.
    if (charSet_ != kShiftJisCharSet) return Cp1252ToUnicode(static_cast<u8>(code & 0xFF));
    std::string bytes;
    if (code > 0xFF) bytes += static_cast<char>((code >> 8) & 0xFF);
    bytes += static_cast<char>(code & 0xFF);
    std::string utf8;
    if (!Cp932ToUtf8(bytes, utf8)) return 0xFFFD;
    return FirstCodePoint(utf8);
}

std::unique_ptr<CachedGlyph> CachedFont::Render(u32 code) {
    auto glyph = std::make_unique<CachedGlyph>();
    ++renderCount_;
    // The glyph is stored even when rendering fails, so that character is not rasterised again.
    if (rasterizer_->RenderGray17(ToCodePoint(code), glyph->metrics, glyph->alpha)) {
        for (u8& value : glyph->alpha) value = LevelToAlpha(value);
    }
    return glyph;
}

const CachedGlyph& CachedFont::Glyph(u32 code) {
    // Codes below 256 live in a fixed array; wider codes live in a map. Both are filled on first
    // use.
    if (code < byteGlyphs_.size()) {
        std::unique_ptr<CachedGlyph>& slot = byteGlyphs_[code];
        if (!slot) slot = Render(code);
        return *slot;
    }
    std::unique_ptr<CachedGlyph>& slot = wideGlyphs_[code];
    if (!slot) slot = Render(code);
    return *slot;
}

i32 CachedFont::MeasureWidth(u32 code) {
    return rasterizer_->CharWidth(ToCodePoint(code));
}

i32 CachedFont::CharWidth(u32 code) {
    // kUnmeasured marks a slot not measured yet.
    if (code < byteWidths_.size()) {
        i32& width = byteWidths_[code];
        if (width == kUnmeasured) width = MeasureWidth(code);
        return width;
    }
    const auto it = wideWidths_.find(code);
    if (it != wideWidths_.end()) return it->second;
    return wideWidths_[code] = MeasureWidth(code);
}

void CachedFont::Forget() {
    for (auto& glyph : byteGlyphs_) glyph.reset();
    wideGlyphs_.clear();
    byteWidths_.fill(kUnmeasured);
    wideWidths_.clear();
}

// On a hit, the entry moves to the front; splice keeps the iterators stored in fonts_ valid. On a
// miss, the family nibble picks a generic fallback family and the low bits set the pitch: 0x31
// gives monospace and not proportional.
std::shared_ptr<CachedFont> GlyphCache::Acquire(const GlyphFontKey& key) {
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        return found->second->second;
    }
    FontRequest request;
    request.face = key.face;
    request.height = key.height;
    request.width = key.width;
    request.escapement = key.escapement;
    request.weight = key.weight;
    request.italic = key.italic != 0;
    switch (key.pitchAndFamily & 0xF0) {
        case 0x20:
            request.fallbackFamily = "sans-serif";
            break;
        case 0x30:
            request.fallbackFamily = "monospace";
            break;
        case 0x40:
            request.fallbackFamily = "cursive";
            break;
        case 0x50:
            request.fallbackFamily = "fantasy";
            break;
        default:
            request.fallbackFamily = "serif";
            break;
    }
    request.proportional = (key.pitchAndFamily & 3) != 1;
    if (key.charSet == kShiftJisCharSet) request.language = "ja";
    std::unique_ptr<FontRasterizer> rasterizer = FontRasterizer::Create(request);
    // Nothing is cached on failure, so the next call tries again.
    if (!rasterizer) return nullptr;
    auto font = std::make_shared<CachedFont>(std::move(rasterizer), key.charSet);
    ++fontsCreated_;
    order_.emplace_front(key, font);
    fonts_[key] = order_.begin();
    // Every created font is remembered weakly, so Clear can reach fonts that have left the cache
    // but are still held.
    handedOut_.push_back(font);
    Trim();
    return font;
}

// Drops the weak pointers of fonts that no longer exist, then evicts the least recently acquired
// fonts beyond 24. Eviction releases only the cache's own reference.
void GlyphCache::Trim() {
    handedOut_.erase(std::remove_if(handedOut_.begin(), handedOut_.end(),
                                    [](const auto& weak) { return weak.expired(); }),
                     handedOut_.end());
    while (order_.size() > kKeptFonts) {
        fonts_.erase(order_.back().first);
        order_.pop_back();
    }
}

// Living fonts are emptied first. The Trim afterwards prunes the weak pointers of fonts that ended
// when the maps were cleared.
void GlyphCache::Clear() {
    for (const auto& weak : handedOut_) {
        if (const auto font = weak.lock()) font->Forget();
    }
    fonts_.clear();
    order_.clear();
    Trim();
}

// Created on the first call.
GlyphCache& GetGlyphCache() {
    static GlyphCache cache;
    return cache;
}

}  // namespace vosk
