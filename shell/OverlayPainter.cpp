#include "shell/OverlayPainter.h"

#include <algorithm>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {

namespace {

u32* Row(ImageSurface& target, i32 y) {
    return reinterpret_cast<u32*>(target.PixelAddress(0, y));
}

// Source-over with straight alpha, as the presentation blends the overlay.
u32 Over(u32 dst, u32 src, u32 coverage) {
    const u32 sa = ((src >> 24) * coverage + 127) / 255;
    if (sa == 0) return dst;
    const u32 da = dst >> 24;
    const u32 outA = sa + da * (255 - sa) / 255;
    if (outA == 0) return 0;
    u32 out = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const u32 s = (src >> shift) & 0xFF;
        const u32 d = (dst >> shift) & 0xFF;
        const u32 c = (s * sa + d * da * (255 - sa) / 255) / outA;
        out |= std::min<u32>(c, 255) << shift;
    }
    return out;
}

void Blend(ImageSurface& target, i32 x, i32 y, u32 argb, u32 coverage) {
    if (x < 0 || y < 0 || x >= target.GetWidth() || y >= target.GetHeight()) return;
    u32* row = Row(target, y);
    row[x] = Over(row[x], argb, coverage);
}

// cp932: a lead byte begins a two-byte character; 0xA1-0xDF are the half-width kana.
bool IsCp932Lead(u8 c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsHalfWidthKana(u8 c) {
    return c >= 0xA1 && c <= 0xDF;
}

constexpr u32 kShiftJisCharSet = 128;

}  // namespace

OverlayPainter::OverlayPainter() {
    font_.ResetFont();
    font_.SetHeight(kTextHeight);
    japanese_.ResetFont();
    japanese_.SetHeight(kTextHeight);
    japanese_.SetCharSet(kShiftJisCharSet);
}

void OverlayPainter::Clear(ImageSurface& target) {
    if (target.GetWidth() != ImageSurface::kScreenWidth ||
        target.GetHeight() != ImageSurface::kScreenHeight || target.GetBitsPerPixel() != 32) {
        (void)target.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
    }
    for (i32 y = 0; y < target.GetHeight(); ++y) std::fill_n(Row(target, y), target.GetWidth(), 0u);
}

void OverlayPainter::Fill(ImageSurface& target, const Rect& rect, u32 argb) {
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
        const i32 dy = i < 4 ? 4 + i : 7 - (i - 3);
        Fill(target, {x + i, y + dy, x + i + 1, y + dy + 2}, argb);
    }
}

void OverlayPainter::Arrow(ImageSurface& target, i32 x, i32 y, u32 argb) {
    for (i32 i = 0; i < 5; ++i) Fill(target, {x + i, y + i, x + i + 1, y + 10 - i}, argb);
}

i32 OverlayPainter::TextWidth(const std::string& text) {
    i32 width = 0;
    for (unsigned char c : text) width += font_.GetCharWidth(c);
    return width;
}

i32 OverlayPainter::LineHeight() {
    (void)font_.EnsureCreated();
    const i32 height = font_.GetTextMetrics().height;
    return height > 0 ? height : kTextHeight;
}

i32 OverlayPainter::Glyph(GlyphFont& font, ImageSurface& target, i32 x, i32 baseline, u32 code,
                          u32 argb) {
    const u8* coverage = font.RenderGlyph(code);
    const GlyphMetrics& m = font.GetGlyphMetrics();
    if (coverage) {
        const i32 stride = static_cast<i32>((m.blackBoxX + 3) & ~3u);
        for (u32 row = 0; row < m.blackBoxY; ++row) {
            for (u32 col = 0; col < m.blackBoxX; ++col) {
                const u8 a = coverage[row * stride + col];
                if (a) {
                    Blend(target, x + m.originX + static_cast<i32>(col),
                          baseline - m.originY + static_cast<i32>(row), argb, a);
                }
            }
        }
    }
    return m.cellIncX;
}

void OverlayPainter::Text(ImageSurface& target, i32 x, i32 y, const std::string& text, u32 argb) {
    if (!font_.EnsureCreated()) return;
    const i32 baseline = y + font_.GetTextMetrics().ascent;
    for (unsigned char c : text) x += Glyph(font_, target, x, baseline, c, argb);
}

template <typename Visit>
void OverlayPainter::ForEachCp932(const std::string& text, Visit visit) {
    for (size_t i = 0; i < text.size(); ++i) {
        const u8 c = static_cast<u8>(text[i]);
        if (IsCp932Lead(c) && i + 1 < text.size()) {
            visit(japanese_, static_cast<u32>(c) << 8 | static_cast<u8>(text[++i]));
        } else {
            visit(IsHalfWidthKana(c) ? japanese_ : font_, u32{c});
        }
    }
}

i32 OverlayPainter::TextWidthCp932(const std::string& text) {
    i32 width = 0;
    ForEachCp932(text, [&](GlyphFont& font, u32 code) { width += font.GetCharWidth(code); });
    return width;
}

void OverlayPainter::TextCp932(ImageSurface& target, i32 x, i32 y, const std::string& text,
                               u32 argb) {
    if (!font_.EnsureCreated()) return;
    // Both faces share the widget font's baseline, so the line reads as one.
    const i32 baseline = y + font_.GetTextMetrics().ascent;
    ForEachCp932(text, [&](GlyphFont& font, u32 code) {
        x += Glyph(font, target, x, baseline, code, argb);
    });
}

}  // namespace vosk
