#pragma once
// Message text drawn onto a surface glyph by glyph: one character per call (the typewriter
// effect of the message window) or all at once. It interprets the escapes of message text (new
// line, colour, font size, page and wait marks, message sub-commands, icon glyphs, ruby), breaks
// lines by width with simple punctuation rules and optional word wrap, draws each glyph as an
// alpha mask in the current colour with an optional drop shadow, animates the wait mark at the
// cursor and tells the compositor which rectangles changed.
//
// The text is single-byte cp1252 text, read byte by byte; a NUL ends it. The drawer owns its
// text and two fonts; the canvas, background, strips, layer manager, layer,
// engine and clock belong to the caller and must outlive their use. Main thread only.
//
// Escapes (with escapes on): "\n" new line; "\N" new line that is no step of its own; "\+" and
// "\-" font size up and down by 2 (at least 8); "\c" clear the text area; "\#RRGGBB" colour;
// "\p" page end; "\w" timed pause; "\v" wait for the voice; "\a" set the wait flag; "\x{...}"
// message sub-command; bytes 7, 10 and 11 act as "\a", "\n" and "\v", other control bytes are
// dropped; "#0"-"#9" and "#A"-"#Z" draw icons 0-35 of the icon strip; "{...}" right after a
// character is its ruby.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/text/GlyphFont.h"

namespace vosk {

class CLayerManager;
class LayerEntry;
class TextEscapeTarget;

class CTextDrawer {
  public:
    static constexpr i32 kDefaultMainSize = 22;
    static constexpr i32 kDefaultRubySize = 10;
    static constexpr i32 kMinimumSize = 8;
    static constexpr u32 kFirstIconCode = 0x100;
    static constexpr u32 kPilcrow = 0xB6;

    CTextDrawer();
    ~CTextDrawer();
    CTextDrawer(const CTextDrawer&) = delete;
    CTextDrawer& operator=(const CTextDrawer&) = delete;

    // The engine the wait, page and sub-command escapes report to; null: they do nothing.
    void SetMessagePanel(TextEscapeTarget* engine) { engine_ = engine; }
    // Draws on the layer's draw surface, clipped to `clip` or the whole surface; changed
    // rectangles are reported to the manager. Resets the cursor.
    void SetLayer(CLayerManager* manager, LayerEntry* layer, const Rect* clip = nullptr);
    // As SetLayer on a bare surface, without a manager.
    void SetCanvas(ImageSurface* surface, const Rect* clip = nullptr);
    // The background restores the area under the wait mark and, in Reset, the text area (null:
    // transparent); the strip holds the wait mark's square frames side by side.
    void SetWaitMark(ImageSurface* background, ImageSurface* strip, u8 flag);
    void SetWaitMarkSurface(ImageSurface* strip) { waitStrip_ = strip; }
    // Icon glyphs: square cells of the main font size side by side; the alpha is the mask.
    void SetIconSurface(ImageSurface* strip) { iconStrip_ = strip; }
    void SetLinePitch(i32 pitch) { linePitch_ = pitch; }
    void SetCharSpacing(i32 spacing) { charSpacing_ = spacing; }
    void SetFlagA(u8 flag) { flagA_ = flag; }
    // Both font sizes (the ruby size is also the band kept above every line); the line pitch
    // becomes their sum.
    void SetFont(i32 mainSize, i32 rubySize);
    void FontSizeUp();
    void FontSizeDown();
    // A COLORREF (red in the low byte).
    void SetColor(u32 colorRef);
    void SetTextCStr(const char* text);
    void SetText(const std::string& text);
    // The drop shadow 2 pixels right and down; it makes the usable line 2 pixels shorter.
    void SetShadow(bool on) { shadow_ = on; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    void SetStartPos(i32 x, i32 y);
    // Face names for the fonts; null leaves a font's face as it is.
    void ResetFonts(const char* mainFace, const char* rubyFace);

    // Interprets text from the read position: one step (`toEnd` false) or up to the end.
    // `lineRules` applies the punctuation rules of line breaking; `apply` lets colour and the
    // engine escapes take effect. False when the end of the text was reached (or there is no
    // text); true when it stopped before (after one step, or at a page end). `advanceOut`
    // receives the sum of the advances of the characters drawn in this call.
    bool InterpretText(bool toEnd, bool lineRules, i32* advanceOut, bool apply);
    // The width `text` takes when drawn on one line from the left of the text area with the
    // fonts, spacing, shadow and escapes set now: the advances of its characters, or the right
    // edge of the ink where a glyph reaches past them. It is interpreted as drawing interprets
    // it, only without a canvas, so a box made this wide holds what is drawn into it. Nothing
    // the drawer holds or shows changes, and no engine hears an escape.
    i32 MeasureText(const std::string& text);
    // Moves the read position past `count` page escapes (or to the end).
    void SkipPages(i32 count);
    // Erases the wait mark, resets the cursor and the font sizes (22, 10), clears the text area
    // (`whole`: the whole canvas) to transparent or to the background, and switches word wrap
    // off.
    void Reset(bool whole);
    void NewLine();
    void ResetCursor();
    // One step of the wait-mark animation at `time` (any clock of 10 ms units): the first call
    // shows frame 0, later ones the next frame once 10 units have passed. False when nothing
    // was drawn.
    bool AnimateWaitMark(i32 time);
    void EraseWaitMark();

    i32 GetDrawnCount() const { return drawnCount_; }
    void SetEscapes(bool on) { escapes_ = on; }
    bool GetEscapes() const { return escapes_; }
    i32 GetStartX() const { return cursorX_; }
    i32 GetStartY() const { return cursorY_; }
    i32 GetClipLeft() const { return clip_.left; }
    i32 GetClipTop() const { return clip_.top; }
    i32 GetLinePitch() const { return linePitch_; }
    const Rect* GetClipRect() const { return &clip_; }

    u32 GetColor() const { return color_; }
    // The colour as a pixel value, 0x00RRGGBB.
    u32 GetColorPixel() const { return colorPixel_; }
    bool GetShadow() const { return shadow_; }
    bool GetWordWrap() const { return wordWrap_; }
    i32 GetCharSpacing() const { return charSpacing_; }
    bool IsWaitMarkShown() const { return waitShown_; }
    u8 GetFlagA() const { return flagA_; }
    u8 GetWaitMarkFlag() const { return waitMarkFlag_; }
    ImageSurface* GetCanvas() const { return canvas_; }
    GlyphFont& MainFont() { return mainFont_; }
    GlyphFont& RubyFont() { return rubyFont_; }
    // The counters the page escape resets (text) and the pause escape sets (wait), both in
    // 10 ms units; the engine's, given with the message panel that hears the escapes.
    void SetEscapeCounters(std::atomic<u32>* text, std::atomic<u32>* wait) {
        textTicks_ = text;
        waitCountdown_ = wait;
    }

  private:
    enum class Step { Counted, Free, Stop, End };
    // What interpreting moves or changes, kept aside while text is measured.
    struct LayoutState {
        std::string text;
        size_t position = 0;
        bool prepared = false;
        CLayerManager* manager = nullptr;
        LayerEntry* layer = nullptr;
        ImageSurface* canvas = nullptr;
        TextEscapeTarget* engine = nullptr;
        Rect clip;
        i32 cursorX = 0;
        i32 cursorY = 0;
        i32 drawnCount = 0;
        i32 linePitch = 0;
        i32 mainSize = 0;
        i32 rubySize = 0;
        bool afterApostrophe = false;
        bool wordWrap = false;
        bool waitShown = false;
    };
    LayoutState SaveLayout() const;
    void RestoreLayout(const LayoutState& state);

    u8 At(size_t position) const {
        return position < text_.size() ? static_cast<u8>(text_[position]) : 0;
    }
    void Attach(CLayerManager* manager, LayerEntry* layer, ImageSurface* canvas, const Rect* clip);
    i32 LineEnd() const;
    i32 LastStart() const;
    void Prepare();
    void EraseWaitMarkNow();
    void Invalidate(const Rect& rect);

    Step NextStep(bool lineRules, bool apply, i32& advance);
    Step Escape(u8 letter, bool apply);
    Step ColourEscape(bool apply);
    Step SubCommandEscape();
    Step Character(u32 code, bool lineRules, i32& advance);
    bool BreakBefore(u32 code, bool lineRules);
    i32 MeasureNextWord();
    i32 DrawCharacter(u32 code, i32& advance);
    bool DrawIcon(u32 index, i32& advance);
    bool DrawRuby(i32 baseX, i32 baseLineY);
    void CompositeMask(const u8* mask, i32 width, i32 height, i32 x, i32 y);
    // The visible part of a mask: `width` x `height` of rows `stride` bytes apart, of which the
    // first `blendWidth` bytes may be blended (the padding is 0).
    struct MaskArea {
        const u8* mask = nullptr;
        i32 stride = 0;
        i32 width = 0;
        i32 height = 0;
        i32 blendWidth = 0;
    };
    void BlendMask(const MaskArea& area, i32 x, i32 y, u32 colour);

    bool prepared_ = false;
    std::string text_;
    size_t position_ = 0;
    CLayerManager* manager_ = nullptr;
    LayerEntry* layer_ = nullptr;
    ImageSurface* canvas_ = nullptr;
    ImageSurface* background_ = nullptr;
    ImageSurface* waitStrip_ = nullptr;
    ImageSurface* iconStrip_ = nullptr;
    Rect clip_;
    u32 color_ = 0xFFFFFF;
    u32 colorPixel_ = 0xFFFFFF;
    GlyphFont mainFont_;
    GlyphFont rubyFont_;
    i32 waitFrame_ = 0;
    i32 waitTime_ = 0;
    i32 linePitch_ = 32;
    i32 cursorX_ = 0;
    i32 cursorY_ = 0;
    i32 drawnCount_ = 0;
    i32 charSpacing_ = 0;
    u8 flagA_ = 0;
    u8 waitMarkFlag_ = 0;
    bool shadow_ = true;
    bool waitShown_ = false;
    TextEscapeTarget* engine_ = nullptr;
    bool afterApostrophe_ = false;
    bool wordWrap_ = false;
    bool escapes_ = true;
    std::atomic<u32>* textTicks_ = nullptr;
    std::atomic<u32>* waitCountdown_ = nullptr;
    std::vector<u8> iconMask_;
    // The right edge of the ink drawn (or measured) since the last measure began.
    i32 inkRight_ = 0;
};

}  // namespace vosk
