/*
 * Draws text with escapes onto a canvas, which is either a layer's draw surface, with the manager
 * told of each changed rect, or a plain surface. A cursor moves within the clip rect, and the line
 * pitch follows the main and ruby font heights. A wait mark animates at the cursor and is erased
 * before anything moves the cursor or swaps the canvas, since its place is worked out from them.
 * MeasureText lays the text out with every target removed and then puts the saved layout back.
 */
#include "graphics/text/CTextDrawer.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/text/MessageText.h"

namespace vosk {

CTextDrawer::CTextDrawer() {
    SetFont(kDefaultMainSize, kDefaultRubySize);
}

CTextDrawer::~CTextDrawer() = default;

void CTextDrawer::SetLayer(CLayerManager* manager, LayerEntry* layer, const Rect* clip) {
    // A null layer leaves no canvas; the manager and layer are kept only to report changed rects.
    Attach(manager, layer, layer ? layer->GetDrawSurface() : nullptr, clip);
}

void CTextDrawer::SetCanvas(ImageSurface* surface, const Rect* clip) {
    // Without a manager, Invalidate reports nothing.
    Attach(nullptr, nullptr, surface, clip);
}

void CTextDrawer::Attach(CLayerManager* manager, LayerEntry* layer, ImageSurface* canvas,
                         const Rect* clip) {
    // The mark belongs to the old canvas: erased there, before the switch.
    if (waitShown_) EraseWaitMarkNow();
    manager_ = manager;
    layer_ = layer;
    canvas_ = canvas;
    // A given clip wins; otherwise the whole ready canvas, else an empty rect. ResetCursor then
    // puts the cursor at the clip's top-left.
    if (clip)
        clip_ = *clip;
    else if (canvas_ && canvas_->IsReady())
        clip_ = Rect{0, 0, canvas_->GetWidth(), canvas_->GetHeight()};
    else
        clip_ = Rect{};
    ResetCursor();
}

void CTextDrawer::SetWaitMark(ImageSurface* background, ImageSurface* strip, u8 flag) {
    background_ = background;
    waitStrip_ = strip;
    waitMarkFlag_ = flag;
}

void CTextDrawer::SetFont(i32 mainSize, i32 rubySize) {
    mainFont_.Release();
    rubyFont_.Release();
    mainFont_.SetHeight(mainSize);
    rubyFont_.SetHeight(rubySize);
    // The line pitch is always reset to main + ruby height; for example 24 and 10 give 34.
    SetLinePitch(mainSize + rubySize);
}

void CTextDrawer::FontSizeUp() {
    SetFont(mainFont_.GetHeight() + 2, rubyFont_.GetHeight());
}

void CTextDrawer::FontSizeDown() {
    // Steps of 2 pixels on the main font only, never below kMinimumSize; the ruby size stays.
    SetFont(std::max(mainFont_.GetHeight() - 2, kMinimumSize), rubyFont_.GetHeight());
}

void CTextDrawer::SetColor(u32 colorRef) {
    color_ = colorRef & 0xFFFFFF;
    const u32 red = colorRef & 0xFF;
    const u32 green = (colorRef >> 8) & 0xFF;
    const u32 blue = (colorRef >> 16) & 0xFF;
    // colorRef holds red in its low byte; the pixel wants it high, so 0x00336699 gives 0x996633.
    colorPixel_ = red << 16 | green << 8 | blue;
}

void CTextDrawer::SetTextCStr(const char* text) {
    SetText(text ? std::string(text) : std::string());
}

void CTextDrawer::SetText(const std::string& text) {
    // The text ends at its first NUL, as the C string it stands for.
    text_ = text.substr(0, text.find('\0'));
    // New text restarts at its start and must be prepared again.
    position_ = 0;
    prepared_ = false;
}

void CTextDrawer::SetStartPos(i32 x, i32 y) {
    cursorX_ = x;
    cursorY_ = y;
}

void CTextDrawer::ResetFonts(const char* mainFace, const char* rubyFace) {
    if (mainFace) mainFont_.SetFaceName(mainFace);
    if (rubyFace) rubyFont_.SetFaceName(rubyFace);
}

void CTextDrawer::Prepare() {
    // Rewrites text_ itself, so positions found before this point are no longer valid.
    text_ = MoveSubCommandsFirst(text_, escapes_);
    position_ = 0;
    prepared_ = true;
}

void CTextDrawer::SkipPages(i32 count) {
    // Counts below 1 or empty text do nothing.
    if (count < 1 || text_.empty()) return;
    // The first pass reorders the text; done now, so the skip is not undone by it later.
    if (!prepared_) Prepare();
    position_ = SkipPageEscapes(text_, position_, count);
}

i32 CTextDrawer::MeasureText(const std::string& text) {
    const LayoutState kept = SaveLayout();
    // No canvas, layer or engine: the interpretation draws nothing and tells nobody. The wait
    // mark stays where it is on the kept canvas.
    manager_ = nullptr;
    layer_ = nullptr;
    canvas_ = nullptr;
    engine_ = nullptr;
    waitShown_ = false;
    clip_ = Rect{};
    ResetCursor();
    SetText(text);
    inkRight_ = 0;
    i32 advance = 0;
    (void)InterpretText(true, false, &advance, false);
    // Ink can reach past the advance, for example 123 against 120, so the larger of the two is the
    // width.
    const i32 width = std::max(advance, inkRight_);
    RestoreLayout(kept);
    return width;
}

CTextDrawer::LayoutState CTextDrawer::SaveLayout() const {
    LayoutState state;
    state.text = text_;
    state.position = position_;
    state.prepared = prepared_;
    state.manager = manager_;
    state.layer = layer_;
    state.canvas = canvas_;
    state.engine = engine_;
    state.clip = clip_;
    state.cursorX = cursorX_;
    state.cursorY = cursorY_;
    state.drawnCount = drawnCount_;
    state.linePitch = linePitch_;
    state.mainSize = mainFont_.GetHeight();
    state.rubySize = rubyFont_.GetHeight();
    state.afterApostrophe = afterApostrophe_;
    state.wordWrap = wordWrap_;
    state.waitShown = waitShown_;
    return state;
}

void CTextDrawer::RestoreLayout(const LayoutState& state) {
    text_ = state.text;
    position_ = state.position;
    prepared_ = state.prepared;
    manager_ = state.manager;
    layer_ = state.layer;
    canvas_ = state.canvas;
    engine_ = state.engine;
    clip_ = state.clip;
    cursorX_ = state.cursorX;
    cursorY_ = state.cursorY;
    drawnCount_ = state.drawnCount;
    // Only a size escape in the measured text changed the fonts; setting them drops them.
    if (mainFont_.GetHeight() != state.mainSize || rubyFont_.GetHeight() != state.rubySize)
        SetFont(state.mainSize, state.rubySize);
    // Set after SetFont, which resets the pitch to main + ruby and would lose a pitch set any
    // other way.
    linePitch_ = state.linePitch;
    afterApostrophe_ = state.afterApostrophe;
    wordWrap_ = state.wordWrap;
    waitShown_ = state.waitShown;
}

// Erases the mark, resets the cursor and fonts, and restores the canvas: without a background it
// is cleared whole or filled with zero over the clip; with one, the background is copied whole or
// blitted over the clip. The whole layer is then invalidated.
void CTextDrawer::Reset(bool whole) {
    if (waitShown_) EraseWaitMarkNow();
    ResetCursor();
    SetFont(kDefaultMainSize, kDefaultRubySize);
    if (canvas_) {
        if (!background_) {
            if (whole)
                canvas_->Clear();
            else
                canvas_->Fill(&clip_, 0, 0);
        } else if (whole) {
            (void)canvas_->CopyFrom(background_);
        } else {
            Blit(canvas_, background_, &clip_, clip_.left, clip_.top);
        }
    }
    if (manager_) manager_->InvalidateLayer(layer_, nullptr);
    wordWrap_ = false;
}

void CTextDrawer::NewLine() {
    afterApostrophe_ = false;
    if (waitShown_) EraseWaitMarkNow();
    // The mark is erased before the cursor moves, because its place comes from the cursor.
    cursorY_ += linePitch_;
    cursorX_ = clip_.left;
    drawnCount_ = 0;
}

void CTextDrawer::ResetCursor() {
    if (waitShown_) EraseWaitMarkNow();
    cursorX_ = clip_.left;
    cursorY_ = clip_.top;
    drawnCount_ = 0;
}

i32 CTextDrawer::LineEnd() const {
    if (!canvas_) return ImageSurface::kScreenWidth;
    // A shadow takes 2 pixels at the right; without a canvas the screen width stands in.
    return clip_.right - (shadow_ ? 2 : 0);
}

i32 CTextDrawer::LastStart() const {
    if (!canvas_) return ImageSurface::kScreenWidth;
    // One main font height before the line end: clip right 600 with a shadow and size 24 gives
    // 574.
    return LineEnd() - mainFont_.GetHeight();
}

void CTextDrawer::Invalidate(const Rect& rect) {
    if (manager_) manager_->InvalidateLayer(layer_, &rect);
}

bool CTextDrawer::AnimateWaitMark(i32 time) {
    if (!waitStrip_ || !canvas_) return false;
    const i32 size = waitStrip_->GetHeight();
    if (size <= 0) return false;
    // Frames are square, one strip height each: a strip 96 wide and 16 high has 6.
    const i32 frames = waitStrip_->GetWidth() / size;
    if (!waitShown_) {
        waitFrame_ = 0;
        waitTime_ = 0;
        waitShown_ = true;
    } else {
        // The mark advances at most once per 10 time units; the first call draws frame 0 at once.
        if (std::llabs(static_cast<i64>(time) - waitTime_) < 10) return false;
        EraseWaitMarkNow();
    }
    waitTime_ = time;
    if (waitFrame_ >= frames) waitFrame_ = 0;
    const Rect source{waitFrame_ * size, 0, (waitFrame_ + 1) * size, size};
    // x is cursorX + 5 rounded down to even (100 gives 104, 101 gives 106), and the frame's bottom
    // sits 2 below the line's bottom.
    const Point at{(cursorX_ + 5) & ~1, cursorY_ + linePitch_ - size + 2};
    AlphaBlit(canvas_, waitStrip_, &source, &at);
    waitShown_ = true;
    Invalidate(Rect{at.x, at.y, at.x + size, at.y + size});
    ++waitFrame_;
    return true;
}

void CTextDrawer::EraseWaitMark() {
    if (waitShown_) EraseWaitMarkNow();
}

void CTextDrawer::EraseWaitMarkNow() {
    const i32 size = waitStrip_ ? waitStrip_->GetHeight() : 0;
    if (canvas_ && size > 0) {
        // cursorX + 4 to cursorX + 5 + size covers the mark whichever way x was rounded, plus one
        // row below it.
        Rect area{cursorX_ + 4, cursorY_ + linePitch_ - size + 2, cursorX_ + 5 + size,
                  cursorY_ + linePitch_ + 3};
        if (background_)
            Blit(canvas_, background_, &area, area.left, area.top);
        else
            canvas_->Fill(&area, 0, 0);
        Invalidate(area);
    }
    // Cleared even without a canvas, so no stale mark is erased later.
    waitShown_ = false;
}

}  // namespace vosk
