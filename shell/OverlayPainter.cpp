/*
 * Paints the overlay's shapes and text into a 32-bit ARGB surface, one blended pixel at a time.
 * Every shape comes down to Fill, which blends a colour over a clipped rectangle. Text becomes
 * code points; GlyphOf maps each one to the Western font for ASCII, or to the Japanese font by its
 * cp932 code. Each glyph's coverage bitmap is then blended on a shared baseline. Width measures
 * with the same mapping, so layout matches drawing.
 */
#include "shell/OverlayPainter.h"

#include <algorithm>

#include "graphics/pictures/ImageSurface.h"
#include "platform/TextCodec.h"

namespace vosk {

namespace {

// The character set of a font asked for Japanese: its codes are cp932.
constexpr u32 kShiftJisCharSet = 128;

u32* Row(ImageSurface& target, i32 y) {
    return reinterpret_cast<u32*>(target.PixelAddress(0, y));
}

// Source-over with straight alpha, as the presentation blends the overlay.
u32 Over(u32 dst, u32 src, u32 coverage) {
    // Scales the source alpha by the coverage, rounded to nearest. For example, panel alpha 224 at
    // coverage 128 gives (224 * 128 + 127) / 255 = 112.
    const u32 sa = ((src >> 24) * coverage + 127) / 255;
    if (sa == 0) return dst;
    const u32 da = dst >> 24;
    // For example, alpha 224 over an opaque pixel gives 224 + 255 * 31 / 255 = 255.
    const u32 outA = sa + da * (255 - sa) / 255;
    if (outA == 0) return 0;
    u32 out = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const u32 s = (src >> shift) & 0xFF;
        const u32 d = (dst >> shift) & 0xFF;
        // Weights each channel by its share of the result and divides by outA, so the stored
        // colour stays straight rather than premultiplied. The shifts 0, 8 and 16 cover blue,
        // green and red, and min caps rounding above 255.
        const u32 c = (s * sa + d * da * (255 - sa) / 255) / outA;
        out |= std::min<u32>(c, 255) << shift;
    }
    return out;
}

void Blend(ImageSurface& target, i32 x, i32 y, u32 argb, u32 coverage) {
    // Clips single pixels, since glyphs can reach past the surface edges.
    if (x < 0 || y < 0 || x >= target.GetWidth() || y >= target.GetHeight()) return;
    u32* row = Row(target, y);
    row[x] = Over(row[x], argb, coverage);
}

}  // namespace

OverlayPainter::OverlayPainter() {
    font_.ResetFont();
    font_.SetHeight(kTextHeight);
    wideFont_.ResetFont();
    wideFont_.SetHeight(kTextHeight);
    wideFont_.SetCharSet(kShiftJisCharSet);
}

void OverlayPainter::Clear(ImageSurface& target) {
    // Rebuilds the surface only when its size or depth differ, then zeroes every pixel to fully
    // transparent.
    if (target.GetWidth() != ImageSurface::kScreenWidth ||
        target.GetHeight() != ImageSurface::kScreenHeight || target.GetBitsPerPixel() != 32) {
        (void)target.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
    }
    for (i32 y = 0; y < target.GetHeight(); ++y) std::fill_n(Row(target, y), target.GetWidth(), 0u);
}

void OverlayPainter::Fill(ImageSurface& target, const Rect& rect, u32 argb) {
    // Clips the rectangle to the surface, so an empty or off-surface rectangle draws nothing.
    const i32 left = std::max(rect.left, 0), right = std::min(rect.right, target.GetWidth());
    const i32 top = std::max(rect.top, 0), bottom = std::min(rect.bottom, target.GetHeight());
    for (i32 y = top; y < bottom; ++y) {
        u32* row = Row(target, y);
        for (i32 x = left; x < right; ++x) row[x] = Over(row[x], argb, 255);
    }
}

void OverlayPainter::Panel(ImageSurface& target, const Rect& rect, u32 fill, u32 edge) {
    Fill(target, rect, fill);
    Fill(target, {rect.left, rect.top, rect.right, rect.top + 1}, edge);
    Fill(target, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, edge);
    Fill(target, {rect.left, rect.top, rect.left + 1, rect.bottom}, edge);
    Fill(target, {rect.right - 1, rect.top, rect.right, rect.bottom}, edge);
}

void OverlayPainter::CheckMark(ImageSurface& target, i32 x, i32 y, u32 argb) {
    // A tick in a 10 x 8 box: down-right for 3 pixels, then up-right for 6.
    for (i32 i = 0; i < 10; ++i) {
        // dy runs 4, 5, 6, 7 for the first four columns, then 6 down to 1; each column is 2 pixels
        // tall.
        const i32 dy = i < 4 ? 4 + i : 7 - (i - 3);
        Fill(target, {x + i, y + dy, x + i + 1, y + dy + 2}, argb);
    }
}

void OverlayPainter::Arrow(ImageSurface& target, i32 x, i32 y, u32 argb) {
    // Column i spans from y + i to y + 10 - i, 10 pixels at the left narrowing to 2, which makes a
    // right-pointing triangle.
    for (i32 i = 0; i < 5; ++i) Fill(target, {x + i, y + i, x + i + 1, y + 10 - i}, argb);
}

OverlayPainter::Glyph OverlayPainter::GlyphOf(u32 codePoint) {
    if (codePoint < 0x80) return {&font_, codePoint};
    std::string bytes;
    // A character cp932 cannot encode, or one that becomes more than two bytes, is drawn as '?' in
    // the Western font.
    if (!Utf8ToCp932(Utf8FromCodePoint(codePoint), bytes) || bytes.empty() || bytes.size() > 2)
        return {&font_, '?'};
    const u32 first = static_cast<u8>(bytes[0]);
    // A two-byte code puts the lead byte high; for example, bytes 0x88 0x9F give 0x889F.
    return {&wideFont_, bytes.size() == 2 ? first << 8 | static_cast<u8>(bytes[1]) : first};
}

i32 OverlayPainter::Width(const std::vector<u32>& codePoints) {
    i32 width = 0;
    for (const u32 c : codePoints) {
        const Glyph glyph = GlyphOf(c);
        width += glyph.font->GetCharWidth(glyph.code);
    }
    return width;
}

i32 OverlayPainter::TextWidth(const std::string& text) {
    return Width(Utf8CodePoints(Cp932ToUtf8Lossy(text)));
}

i32 OverlayPainter::TextWidthUtf8(const std::string& text) {
    return Width(Utf8CodePoints(text));
}

i32 OverlayPainter::LineHeight() {
    (void)font_.EnsureCreated();
    const i32 height = font_.GetTextMetrics().height;
    // Falls back to kTextHeight when the font reports no positive height.
    return height > 0 ? height : kTextHeight;
}

void OverlayPainter::Text(ImageSurface& target, i32 x, i32 y, const std::string& text, u32 argb) {
    Draw(target, x, y, Utf8CodePoints(Cp932ToUtf8Lossy(text)), argb);
}

void OverlayPainter::TextUtf8(ImageSurface& target, i32 x, i32 y, const std::string& text,
                              u32 argb) {
    Draw(target, x, y, Utf8CodePoints(text), argb);
}

void OverlayPainter::Draw(ImageSurface& target, i32 x, i32 y, const std::vector<u32>& codePoints,
                          u32 argb) {
    // The baseline comes from the Western font, so nothing is drawn when it cannot be made, even
    // for Japanese text.
    if (!font_.EnsureCreated()) return;
    // Every character sits on the Western font's baseline, whichever font draws it.
    const i32 baseline = y + font_.GetTextMetrics().ascent;
    for (const u32 c : codePoints) {
        const Glyph glyph = GlyphOf(c);
        // A character whose Japanese font cannot be made is skipped without moving x.
        if (glyph.font != &font_ && !glyph.font->EnsureCreated()) continue;
        const u8* coverage = glyph.font->RenderGlyph(glyph.code);
        const GlyphMetrics& m = glyph.font->GetGlyphMetrics();
        if (coverage) {
            // Each coverage row is padded to a multiple of 4 bytes; for example, a glyph 13 wide
            // has rows 16 apart.
            const i32 stride = static_cast<i32>((m.blackBoxX + 3) & ~3u);
            for (u32 row = 0; row < m.blackBoxY; ++row) {
                for (u32 col = 0; col < m.blackBoxX; ++col) {
                    const u8 a = coverage[row * stride + col];
                    if (a) {
                        // originY is measured up from the baseline, so it is subtracted to find
                        // the glyph's top row.
                        Blend(target, x + m.originX + static_cast<i32>(col),
                              baseline - m.originY + static_cast<i32>(row), argb, a);
                    }
                }
            }
        }
        // Advances even when the glyph has no coverage, as with a space.
        x += m.cellIncX;
    }
}

}  // namespace vosk
