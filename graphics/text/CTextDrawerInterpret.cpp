// The interpreting half of CTextDrawer: escapes, line breaking and glyph drawing.
#include <algorithm>

#include "core/TextToolkit.h"
#include "core/TickClock.h"
#include "graphics/pixels/MaskBlend.h"
#include "graphics/text/CTextDrawer.h"
#include "graphics/text/MessageText.h"
#include "graphics/text/TextEscapeTarget.h"

namespace vosk {
namespace {

constexpr u32 kLeftDoubleQuote = 0x93;
constexpr u32 kRightSingleQuote = 0x92;

bool IsAsciiLetter(u32 c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "#0"-"#9" are icons 0-9, "#A"-"#Z" icons 10-35; 0 for any other byte.
u32 IconCode(u8 selector) {
    if (selector >= '0' && selector <= '9') return CTextDrawer::kFirstIconCode + selector - '0';
    if (selector >= 'A' && selector <= 'Z')
        return CTextDrawer::kFirstIconCode + 10 + selector - 'A';
    return 0;
}

}  // namespace

// Prepare runs once per text, on the first call after it is set. An empty text, or a read position
// already on the NUL, returns false with an advance of 0. A shown wait mark is erased before
// anything else is drawn.
bool CTextDrawer::InterpretText(bool toEnd, bool lineRules, i32* advanceOut, bool apply) {
    if (advanceOut) *advanceOut = 0;
    if (!text_.empty() && !prepared_) Prepare();
    if (text_.empty() || At(position_) == 0) return false;
    if (waitShown_) EraseWaitMarkNow();
    i32 advance = 0;
    // Free steps (\N) never end a call. Counted steps end it only when toEnd is false, while Stop
    // (\p) and End always do. For example, "\Nab" with toEnd false consumes "\N" and 'a' and
    // returns true.
    for (;;) {
        const Step step = NextStep(lineRules, apply, advance);
        if (step == Step::Free) continue;
        if (step == Step::Counted && toEnd) continue;
        if (advanceOut) *advanceOut = advance;
        return step != Step::End;
    }
}

// One byte, or one escape, per step. With escapes off, every byte (backslash, '#' and control
// bytes included) goes to Character as a plain character.
CTextDrawer::Step CTextDrawer::NextStep(bool lineRules, bool apply, i32& advance) {
    const u8 c = At(position_);
    if (c == 0) return Step::End;
    ++position_;
    if (escapes_) {
        if (c == '\\') {
            const u8 letter = At(position_);
            // A backslash as the last byte ends the text. The read position stays on the NUL, so
            // later calls return End too.
            if (letter == 0) return Step::End;
            ++position_;
            return Escape(letter, apply);
        }
        if (c < 0x20) {
            if (c == 7) return Escape('a', apply);
            if (c == 10) return Escape('n', apply);
            if (c == 11) return Escape('v', apply);
            // Any other control byte is consumed and counts as a step although nothing is drawn.
            return Step::Counted;
        }
        if (c == '#') {
            const u8 selector = At(position_);
            // "#" followed by a byte that names no icon, such as "#a", consumes both bytes and
            // draws neither.
            if (selector == 0) return Step::End;
            ++position_;
            const u32 code = IconCode(selector);
            return code ? Character(code, lineRules, advance) : Step::Counted;
        }
    }
    return Character(c, lineRules, advance);
}

// Page, pause, voice and wait-flag escapes reach the engine only when one is set and apply is
// true. Otherwise they are plain counted steps, so \p does not stop reading. \x calls the engine
// whenever one is set, whatever apply is. \c goes through Reset, so it also restores the font
// sizes and switches word wrap off. Unknown letters are consumed silently.
CTextDrawer::Step CTextDrawer::Escape(u8 letter, bool apply) {
    const bool toEngine = engine_ && apply;
    switch (letter) {
        case 'n':
            NewLine();
            break;
        case 'N':
            NewLine();
            return Step::Free;
        case '+':
            FontSizeUp();
            break;
        case '-':
            FontSizeDown();
            break;
        case 'c':
            Reset(false);
            break;
        case '#':
            return ColourEscape(apply);
        case 'p':
            if (!toEngine) break;
            engine_->OnPageEscape();
            // The page end zeroes the engine's text counter and returns Stop, which ends
            // InterpretText even when it reads to the end.
            if (textTicks_) *textTicks_ = 0;
            return Step::Stop;
        case 'w':
            if (!toEngine) break;
            engine_->OnTimedWaitEscape();
            // The countdown is in 10 ms units, so 10 is a 100 ms pause.
            if (waitCountdown_) *waitCountdown_ = 10;
            break;
        case 'v':
            if (toEngine) engine_->OnVoiceWaitEscape();
            break;
        case 'a':
            if (toEngine) engine_->OnWaitFlagEscape();
            break;
        case 'x':
            return SubCommandEscape();
        default:
            break;
    }
    return Step::Counted;
}

// Reads exactly six hex digits. A NUL among them ends the text. A non-hex byte ends the escape
// with no colour change: the digits before it are consumed and the byte is read next as text, so
// "\#12G" swallows "12" and draws 'G'.
CTextDrawer::Step CTextDrawer::ColourEscape(bool apply) {
    u32 value = 0;
    for (int digit = 0; digit < 6; ++digit) {
        const u8 c = At(position_);
        if (c == 0) return Step::End;
        const i32 hex = HexDigitValue(static_cast<char>(c));
        if (hex < 0) return Step::Counted;
        value = value << 4 | static_cast<u32>(hex);
        ++position_;
    }
    // RRGGBB in the text; a COLORREF keeps red in the low byte.
    if (apply) SetColor((value >> 16) | (value & 0xFF00) | (value & 0xFF) << 16);
    return Step::Counted;
}

// The brace must follow "x" directly, otherwise the escape does nothing. Bytes up to the first '}'
// form the command; braces do not nest. An empty "\x{}" is not sent. An unclosed command is still
// sent, and then the text ends.
CTextDrawer::Step CTextDrawer::SubCommandEscape() {
    if (At(position_) != '{') return Step::Counted;
    ++position_;
    const size_t start = position_;
    while (At(position_) != 0 && At(position_) != '}') ++position_;
    const std::string command = text_.substr(start, position_ - start);
    const bool closed = At(position_) == '}';
    if (closed) ++position_;
    if (!command.empty() && engine_) engine_->OnSubCommand(command);
    return closed ? Step::Counted : Step::End;
}

// The cursor is taken after BreakBefore, so any new line has already happened and the ruby is
// centred over the character where it was actually drawn.
CTextDrawer::Step CTextDrawer::Character(u32 code, bool lineRules, i32& advance) {
    if (!BreakBefore(code, lineRules)) return Step::Counted;
    const i32 xBefore = cursorX_;
    const i32 yBefore = cursorY_;
    const i32 originX = DrawCharacter(code, advance);
    if (At(position_) != '{') return Step::Counted;
    return DrawRuby(xBefore + originX, yBefore) ? Step::Counted : Step::End;
}

// Line breaking before a character; false when the character (a space that wrapped) is not
// drawn at all.
bool CTextDrawer::BreakBefore(u32 code, bool lineRules) {
    // The checks run in a fixed order: word wrap on a space, overflow past the line end, a pending
    // apostrophe, and then the punctuation rules, which apply only with lineRules.
    const i32 lastStart = LastStart();
    if (wordWrap_ && code == ' ') {
        const i32 word = MeasureNextWord();
        // The space wraps when the next word does not fit before the last start position but would
        // fit on a fresh line. For example, with a last start of 400, a clip left of 0, the cursor
        // at 350 and a word of 60: 60 >= 50 and 60 < 400, so a new line starts and the space is
        // dropped. A word longer than a whole line is left to the overflow check.
        if (word >= lastStart - cursorX_ && word < lastStart - clip_.left) {
            NewLine();
            return false;
        }
    }
    if (cursorX_ >= LineEnd()) {
        NewLine();
        return true;
    }
    if (afterApostrophe_) {
        afterApostrophe_ = false;
        if (!IsAsciiLetter(code)) NewLine();
        return true;
    }
    if (!lineRules) return true;
    // Past the last start, only hanging characters stay on the line. A right single quote there
    // lets the next character decide: an ASCII letter continues the word, anything else breaks.
    if (cursorX_ > lastStart) {
        if (!IsHangingCharacter(code))
            NewLine();
        else if (code == kRightSingleQuote)
            afterApostrophe_ = true;
        return true;
    }
    // An opening double quote with room for at most two main-font heights left (44 pixels at size
    // 22) moves to the next line.
    if (code == kLeftDoubleQuote && lastStart - cursorX_ <= 2 * mainFont_.GetHeight()) NewLine();
    return true;
}

// Measures from the byte after the space up to the next space, control byte, NUL or (with escapes)
// backslash. Each byte adds 2 pixels, matching the gap DrawCharacter leaves after outline glyphs.
i32 CTextDrawer::MeasureNextWord() {
    i32 width = 0;
    for (size_t i = position_;; ++i) {
        const u8 c = At(i);
        if (c <= 0x20 || (escapes_ && c == '\\')) break;
        width += mainFont_.GetCharWidth(c) + 2;
    }
    return width;
}

// Draws one character at the cursor and moves it on; the result is the glyph origin x the
// character was placed with (0 for icons and characters without outline).
i32 CTextDrawer::DrawCharacter(u32 code, i32& advance) {
    // Codes 0x100-0x1FF are icons. If the icon cannot be drawn (no 32-bit strip, or an index past
    // the strip's cells), a pilcrow is drawn in its place.
    if (code >= kFirstIconCode && code < kFirstIconCode + 0x100) {
        if (DrawIcon(code - kFirstIconCode, advance)) return 0;
        code = kPilcrow;
    }
    const u8* mask = mainFont_.RenderGlyph(code);
    const GlyphMetrics& glyph = mainFont_.GetGlyphMetrics();
    // A character without an outline, such as a space, advances by its width and spacing, counts
    // once and gets no 2-pixel gap.
    if (!mask) {
        const i32 width = mainFont_.GetCharWidth(code);
        ++drawnCount_;
        cursorX_ += width + charSpacing_;
        advance += width + charSpacing_;
        return 0;
    }
    i32 x = cursorX_ + glyph.originX;
    i32 shift = 0;
    // A glyph whose origin lies left of the clip is moved to the clip's left edge. The shift is
    // added to the advance but not to the cursor.
    if (x < clip_.left) {
        shift = clip_.left - x;
        x = clip_.left;
    }
    // The glyph top is the line top, plus the ruby band kept above every line, plus the baseline
    // ascent, minus the glyph's origin above the baseline.
    const i32 y =
        cursorY_ + rubyFont_.GetHeight() + mainFont_.GetTextMetrics().ascent - glyph.originY;
    CompositeMask(mask, static_cast<i32>(glyph.blackBoxX), static_cast<i32>(glyph.blackBoxY), x, y);
    inkRight_ = std::max(inkRight_, x + static_cast<i32>(glyph.blackBoxX) + (shadow_ ? 2 : 0));
    // Every outline glyph is followed by a 2-pixel gap and counts twice.
    cursorX_ += glyph.cellIncX + charSpacing_;
    // For example, with a cellIncX of 12 and spacing 1, the cursor moves 12+1+2+1 = 16.
    cursorX_ += 2 + charSpacing_;
    drawnCount_ += 2;
    advance += shift + glyph.cellIncX + 2 * charSpacing_ + 2;
    return glyph.originX;
}

// Icon cells are squares of the main font height. A 220-pixel strip at size 22 holds 10 cells, so
// "#A" (index 10) falls back to the pilcrow. The alpha bytes are copied into rows padded to a
// multiple of 4, which is the stride CompositeMask assumes. Rows below the strip's height stay 0.
// Icons sit at the top of the main line, count once and get no gap.
bool CTextDrawer::DrawIcon(u32 index, i32& advance) {
    const i32 size = mainFont_.GetHeight();
    if (!iconStrip_ || !iconStrip_->IsReady() || iconStrip_->GetBitsPerPixel() != 32 || size <= 0)
        return false;
    if (index >= static_cast<u32>(iconStrip_->GetWidth() / size)) return false;
    const i32 stride = (size + 3) & ~3;
    iconMask_.assign(static_cast<size_t>(stride) * size, 0);
    const i32 rows = std::min(size, iconStrip_->GetHeight());
    const i32 left = static_cast<i32>(index) * size;
    for (i32 y = 0; y < rows; ++y) {
        for (i32 x = 0; x < size; ++x)
            iconMask_[static_cast<size_t>(y) * stride + x] =
                static_cast<u8>(iconStrip_->GetPixel(left + x, y) >> 24);
    }
    CompositeMask(iconMask_.data(), size, size, cursorX_, cursorY_ + rubyFont_.GetHeight());
    inkRight_ = std::max(inkRight_, cursorX_ + size + (shadow_ ? 2 : 0));
    ++drawnCount_;
    cursorX_ += size + charSpacing_;
    advance += size + charSpacing_;
    return true;
}

// The ruby text after a character, centred over the main font size from `baseX`; false when
// the text ended inside it.
bool CTextDrawer::DrawRuby(i32 baseX, i32 baseLineY) {
    // Skips the '{'.
    ++position_;
    const size_t start = position_;
    while (At(position_) != 0 && At(position_) != '}') ++position_;
    const size_t count = position_ - start;
    const bool closed = At(position_) == '}';
    if (closed) ++position_;

    const i32 rubySize = rubyFont_.GetHeight();
    // Each ruby byte is given half the ruby size. For example, 4 bytes at size 10 are 20 pixels
    // wide, which centres them at an offset of 1 over a 22-pixel main size.
    const i32 width = rubySize * static_cast<i32>(count) / 2;
    i32 offset = (mainFont_.GetHeight() - width) / 2;
    if (baseX + offset < 0) offset = 0;
    if (baseX + offset + width > clip_.right) offset = clip_.right - width - baseX;
    (void)rubyFont_.EnsureCreated();
    const i32 ascent = rubyFont_.GetTextMetrics().ascent;
    i32 x = baseX + offset;
    for (size_t i = 0; i < count; ++i, x += rubySize / 2) {
        const u8* mask = rubyFont_.RenderGlyph(static_cast<u8>(text_[start + i]));
        if (!mask) continue;
        const GlyphMetrics& glyph = rubyFont_.GetGlyphMetrics();
        // The padded row width is passed, so the zero padding bytes count as blended width. Ruby
        // moves neither the cursor nor the drawn count.
        CompositeMask(mask, static_cast<i32>((glyph.blackBoxX + 3) & ~3u),
                      static_cast<i32>(glyph.blackBoxY), x + glyph.originX,
                      baseLineY + ascent - glyph.originY);
    }
    return closed;
}

// The mask in the current colour alpha-blended onto the canvas (the shadow first, in black,
// 2 pixels right and down), with the alpha blit's arithmetic: every pixel whose mask byte a is
// not 0 becomes AlphaOver(a << 24 | colour, canvas pixel); the others are left as they are,
// which is what blending a transparent pixel does.
void CTextDrawer::CompositeMask(const u8* mask, i32 width, i32 height, i32 x, i32 y) {
    // Without a ready 32-bit canvas, as when measuring, nothing is drawn, but the callers still
    // update inkRight_. Here the mask is cut only at the clip's right and bottom edges; the canvas
    // edges are applied in BlendMask.
    if (!canvas_ || !canvas_->IsReady() || canvas_->GetBitsPerPixel() != 32 || width <= 0 ||
        height <= 0)
        return;
    if (x >= clip_.right || y >= clip_.bottom) return;
    MaskArea area;
    area.mask = mask;
    area.stride = (width + 3) & ~3;
    area.width = std::min(width, clip_.right - x);
    area.height = std::min(height, clip_.bottom - y);
    // Uncut rows may take in the row padding: its bytes are 0 and leave pixels as they are.
    area.blendWidth = area.width == width ? area.stride : area.width;
    // The shadow is drawn first so the coloured glyph covers it. The changed rectangle grows by
    // the shadow's 2 pixels.
    if (shadow_) BlendMask(area, x + 2, y + 2, 0);
    BlendMask(area, x, y, colorPixel_);
    const i32 grow = shadow_ ? 2 : 0;
    Invalidate(Rect{x, y, x + area.width + grow, y + area.height + grow});
}

// Clips to the canvas. The mask is read from row (row - y) and column (left - x), so a glyph
// partly off the top or left edge still uses the right bytes. The blended count may reach the
// padding but never passes the canvas width.
void CTextDrawer::BlendMask(const MaskArea& area, i32 x, i32 y, u32 colour) {
    const i32 canvasWidth = canvas_->GetWidth();
    const i32 left = std::max(x, 0);
    const i32 right = std::min(x + area.width, canvasWidth);
    const i32 top = std::max(y, 0);
    const i32 bottom = std::min(y + area.height, canvas_->GetHeight());
    if (left >= right) return;
    const i32 count = std::min(x + area.blendWidth, canvasWidth) - left;
    for (i32 row = top; row < bottom; ++row) {
        u8* out = canvas_->PixelAddress(left, row);
        if (!out) return;
        BlendMaskRow(out, area.mask + static_cast<size_t>(row - y) * area.stride + (left - x),
                     count, colour);
    }
}

}  // namespace vosk
