#pragma once
// The engine's side of the message window: every call the engine makes on the panel goes
// through here, so the panel behind it can change without touching the engine. Until the full
// panel (its eleven modes, name plate, buttons and cross-fades) is wired in, this draws a plain
// window: a filled band at the bottom of the screen, the speaker's name above the text, the text
// typed out glyph by glyph with its escapes reported to the engine.
#include <string>

#include "core/Types.h"
#include "graphics/text/CTextDrawer.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/layers/LayerEntry.h"

namespace vosk {

class CLayerManager;
class TextEscapeTarget;
class TickClock;

class EngineMessagePanel {
  public:
    static constexpr i32 kPriority = 1900000;
    static constexpr Rect kArea{0, 460, 1024, 640};
    static constexpr Rect kNameArea{40, 8, 984, 36};
    static constexpr Rect kTextArea{60, 40, 964, 172};

    EngineMessagePanel() = default;
    ~EngineMessagePanel();
    EngineMessagePanel(const EngineMessagePanel&) = delete;
    EngineMessagePanel& operator=(const EngineMessagePanel&) = delete;

    // Lists the window's layers (hidden) and binds the drawers; `fill` is 0x00BBGGRR.
    void Rebuild(CLayerManager* layers, TextEscapeTarget* engine, TickClock* clock, u32 fill);
    // True when the visibility changed.
    bool SetVisible(bool on);
    bool IsVisible() const { return visible_; }
    void ToggleVisible();
    // Hidden by the player (not by the engine).
    bool IsHidden() const { return hiddenByUser_; }
    // Starts a new message; `changed` false redraws the same message.
    void SetMessage(const std::string& name, const std::string& text, bool changed);
    // Types the next glyph, or everything up to the next stop with `drawAll`; true while text
    // remains.
    bool AddText(bool drawAll);
    void SetPauseIcon(i32 /*id*/, i32 /*nextId*/) {}
    i32 GetTextBottom() const;
    void SetSpeakerName(const std::string& name);
    // COLORREFs (red in the low byte).
    void SetColours(u32 nameColour, u32 textColour);
    void ClearText();
    void FlushText() { AddText(true); }
    void SetButtonsDisabled(bool on) { buttonsDisabled_ = on; }
    // The panel mode change; false when refused.
    bool SetMode(i32 mode);
    i32 GetMode() const { return mode_; }
    // True while a cross-fade runs.
    bool CrossFadeStep(u32 /*tick*/) { return false; }
    void FinishCrossFade() {}
    // The wait mark's animation while the text waits for a click, and its end.
    void TextDrawerOp25(u32 tick);
    void TextDrawerOp26();

    const std::string& GetText() const { return text_; }
    const std::string& GetName() const { return name_; }
    const LayerEntry& TextLayer() const { return textLayer_; }

  private:
    void Show(bool on);

    CLayerManager* layers_ = nullptr;
    ImageSurface background_;
    ImageSurface canvas_;
    LayerEntry backgroundLayer_;
    LayerEntry textLayer_;
    CTextDrawer nameDrawer_;
    CTextDrawer textDrawer_;
    std::string name_;
    std::string text_;
    i32 mode_ = 0;
    bool visible_ = false;
    bool hiddenByUser_ = false;
    bool buttonsDisabled_ = false;
};

}  // namespace vosk
