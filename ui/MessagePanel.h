#pragma once
// The message window. It owns the panel pictures and their layers, a text drawer for the
// speaker's name and one for the message, the name plate, the two pause marks and, in mode 10,
// five buttons. The script engine owns one panel, builds it with itself as handler and drives
// it: it changes the mode, hands over speaker and text for each message, lets the text drawer
// reveal the text over the frames and shows, hides or fades the window.
//
// Pictures come from the "sys" archive; a picture it does not hold is replaced by a transparent
// screen-size surface, so a missing picture never stops the game.
//
// One message: SetMessage (speaker, text, new page, lip flag, false), SetPauseIcon (id, id of the
// next message or -1), GetTextBottom, then AddText once per frame until it answers false; while
// waiting for the click MeasureOrDrawText (game ticks) every frame and FlushTextDrawer once the
// wait ends. A mode change: LoadResources (mode, rate, picture), then CrossFadeStep (1),
// CrossFadeStep (2)... once per frame while it answers true, then FinishCrossFade.
//
// Main thread only.
#include <array>
#include <memory>
#include <string>

#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/text/CTextDrawer.h"
#include "input/GUIHandler.h"
#include "ui/GUIComponent.h"
#include "ui/MessagePanelEnvironment.h"
#include "ui/MessagePanelLayout.h"

namespace vosk {

class CLayerManager;
class GUIManager;
class MessagePanelHandler;
class SystemParameters;

class MessagePanel : public GUIHandler {
  public:
    static constexpr i32 kLayerPriority = 1950100;
    static constexpr i32 kDefaultFadeRate = 16;
    static constexpr int kButtonCount = 5;
    static constexpr u32 kWhite = 0xFFFFFF;
    // The name plate: a 96 x 32 cell of "charnames.png" per speaker, top-left in mode 10.
    static constexpr i32 kPlateWidth = 96;
    static constexpr i32 kPlateHeight = 32;
    static constexpr i32 kButtonStripWidth = 75;
    static constexpr i32 kButtonStripHeight = 140;

    // Not yet set up: Rebuild (or InitTextDrawer) does that.
    explicit MessagePanel(MessagePanelEnvironment env = {});
    ~MessagePanel() override;
    MessagePanel(const MessagePanel&) = delete;
    MessagePanel& operator=(const MessagePanel&) = delete;

    // The buttons report to the widget manager's handler, not to the panel.
    void OnButtonEnter(const std::string&) override {}
    void OnButtonLeave(const std::string&) override {}
    void OnButton(const std::string&) override {}
    void OnButtonValue(const std::string&, int) override {}

    // Release, then set up again for this handler and widget manager (neither owned; the
    // manager must outlive the panel or be replaced first).
    void Rebuild(MessagePanelHandler* handler, GUIManager* manager);
    // Prepares the incoming layout of a mode (0-6, 10) and starts it at opacity 0 over the
    // current one. `picture` empty or not in the archive: the mode's own picture; "-": a blank
    // panel. A fade rate below 1 means 16. False when nothing had to change (the same mode and
    // picture, or a mode without a layout).
    [[nodiscard]] bool LoadResources(i32 mode, i32 fadeRate, const std::string& picture);
    // Ends a mode change: the incoming layout replaces the current one and the drawers move to
    // it. Does nothing when no change was prepared.
    void FinishCrossFade();
    // One fade step: the incoming layers get rate x step, the current ones the rest. True while
    // more steps are to come (step < 256 / rate); false, changing nothing, without a change.
    bool CrossFadeStep(i32 step);
    void SetHandler(MessagePanelHandler* handler);
    void SetGUIManager(GUIManager* manager) { manager_ = manager; }

    // The player's show/hide state; true when it changed. In mode 5 the top strip stays hidden.
    bool SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    // Only while a mode is set.
    void ToggleVisible();
    // A mode is set and the player hid the window.
    bool IsHidden() const { return mode_ != 0 && !visible_; }

    // Both drawers back to their clean picture; the single window back to its place.
    void ClearText();
    // Sets speaker and text up (the text is drawn by AddText); false for a "#" speaker.
    // `newPage` starts a new page in the page modes; `wholeReset` clears the whole panel.
    bool SetMessage(const std::string& speaker, const std::string& text, bool newPage, bool lipFlag,
                    bool wholeReset);
    // The next character (or, with allAtOnce, the rest up to a page end); `apply` lets colour and
    // the engine's escapes take effect. True while text remains.
    bool AddText(bool allAtOnce, bool apply);
    // Moves the text past `pages` page ends without drawing them.
    void FlushText(i32 pages);
    // The page modes show the next-page mark when the ids differ.
    void SetPauseIcon(i32 id, i32 nextId);
    // Page modes: both drawers start again at their left edge at height y.
    void SetPage(i32 y);
    // The pause mark's animation step at `time` (10 ms ticks); true when a frame was drawn.
    bool MeasureOrDrawText(i32 time);
    // The wait is over: the pause mark goes.
    void FlushTextDrawer();
    void SetNameColour(u32 colorRef);
    void SetTextColour(u32 colorRef);
    void SetColours(u32 nameColour, u32 textColour);
    // The name's and the text's colour together (COLORREF values).
    struct Colours {
        u32 name;
        u32 text;
    };
    Colours GetColours() const { return {nameColour_, textColour_}; }
    void SetColours(const Colours& colours) { SetColours(colours.name, colours.text); }
    // The name's style (SpeakerLabel::Style); tells the handler of a new lip-sync speaker.
    i32 SetSpeakerName(const std::string& speaker, bool lipFlag);
    // The "fontname" setting for both drawers; the "shadow" setting for the text.
    void ApplyFontSettings();
    // Where the message began in the page modes (for the backlog).
    i32 GetTextBottom() const { return textBottom_; }
    void SetButtonsDisabled(bool disabled);
    bool AreButtonsDisabled() const { return buttonsDisabled_; }
    void ComputeGeometry();
    // Points the drawers at the current layout.
    void Layout();
    // First-time set-up; nothing when already done.
    void InitTextDrawer();
    // Takes everything down: buttons out of the manager, layers out of the compositor, pictures
    // freed.
    void Release();
    // Mode 1: the window back to its place (it grows upwards with long text).
    void ResetPosition();
    // The fourth button shows its second look while the "playMode" setting is on.
    void UpdateToggleButton();
    // A prepared page (a surface the size of the page picture, and where name and text go on)
    // that the next change to mode 2 or 4 takes over.
    void SetSparePage(std::unique_ptr<ImageSurface> page, Point nameStart, Point textStart);

    bool IsInitialised() const { return initialised_; }
    i32 GetMode() const { return mode_; }
    const std::string& GetPictureName() const { return pictureName_; }
    i32 GetFadeRate() const { return fadeRate_; }
    bool IsChangePending() const { return changePending_; }
    LayerEntry* PanelLayer() const { return panelLayer_.get(); }
    LayerEntry* SecondLayer() const { return secondLayer_.get(); }
    LayerEntry* IncomingPanelLayer() const { return inPanelLayer_.get(); }
    LayerEntry* IncomingSecondLayer() const { return inSecondLayer_.get(); }
    ImageSurface* PanelSurface() const { return panelSurface_.get(); }
    ImageSurface* PanelPicture() const { return panelPicture_.get(); }
    const ImageSurface* CurrentPauseMark() const { return currentPause_; }
    const ImageSurface& PauseMark() const { return pauseMark_; }
    const ImageSurface& NextPagePauseMark() const { return nextPagePauseMark_; }
    CTextDrawer& NameDrawer() { return nameDrawer_; }
    CTextDrawer& TextDrawer() { return textDrawer_; }
    GUIComponent& Button(int index) { return buttons_[static_cast<size_t>(index)]; }
    const PanelGeometry& Geometry() const { return geometry_; }

  private:
    struct ButtonLook {
        ImageSurface normal;
        ImageSurface hover;
    };

    CLayerManager& Layers() const { return *layers_; }
    SystemParameters* Parameters() const;
    // Loads a "sys" picture; a picture the archive does not hold leaves a blank screen-size one
    // (false).
    [[nodiscard]] bool LoadPanelPicture(ImageSurface& surface, const std::string& name) const;
    bool ArchiveHolds(const std::string& name) const;
    std::string ResolvePictureName(const std::string& requested) const;
    std::unique_ptr<LayerEntry> NewIncomingLayer();
    void DropLayer(std::unique_ptr<LayerEntry>& layer);
    void DropIncoming();
    void DropCurrent();
    void DetachDrawers();
    void PrepareIncoming(i32 mode, const std::string& picture);
    void PrepareButtons();
    void SetUpButtons();
    void UnbindButtons();
    void RedrawButtons();
    void ShowLayer(LayerEntry* layer, bool visible);
    void SetLayerOpacity(LayerEntry* layer, i32 opacity);
    i32 PictureHeight() const;
    // Mode 10: the speaker's plate (or a cleared plate) in the top-left corner.
    void ShowNamePlate(const std::string& shown);
    void DrawName(const std::string& shown);
    void ApplySpeaker(const std::string& key, bool lipFlag);
    void MoveUpWithText();

    MessagePanelEnvironment env_;
    CLayerManager* layers_;
    bool initialised_ = false;
    bool buttonsDisabled_ = false;
    bool stageFlag_ = true;
    i32 fadeRate_ = kDefaultFadeRate;
    MessagePanelHandler* handler_ = nullptr;
    GUIManager* manager_ = nullptr;
    i32 mode_ = 0;
    bool changePending_ = false;
    PanelGeometry geometry_;

    // Pictures before the layers that show them, so that the layers leave the compositor first.
    std::unique_ptr<ImageSurface> panelSurface_;
    std::unique_ptr<ImageSurface> panelPicture_;
    std::unique_ptr<ImageSurface> inPanelSurface_;
    std::unique_ptr<ImageSurface> inPanelPicture_;
    std::unique_ptr<ImageSurface> spareSurface_;
    ImageSurface iconPictures_;
    ImageSurface pauseMark_;
    ImageSurface nextPagePauseMark_;
    const ImageSurface* currentPause_ = &pauseMark_;
    ImageSurface buttonStrip_;
    std::unique_ptr<ImageSurface> namePlates_;
    // btn00 to btn05: button n shows pair n; the fourth button's second look is pair 5.
    std::array<ButtonLook, kButtonCount + 1> buttonLooks_;
    bool buttonsLoaded_ = false;

    std::unique_ptr<LayerEntry> panelLayer_;
    std::unique_ptr<LayerEntry> secondLayer_;
    std::unique_ptr<LayerEntry> inPanelLayer_;
    std::unique_ptr<LayerEntry> inSecondLayer_;

    std::array<GUIComponent, kButtonCount> buttons_;
    CTextDrawer nameDrawer_;
    CTextDrawer textDrawer_;
    u32 nameColour_ = kWhite;
    u32 textColour_ = kWhite;
    i32 mainFontSize_ = CTextDrawer::kDefaultMainSize;
    i32 secondFontSize_ = CTextDrawer::kDefaultRubySize;
    i32 textBottom_ = 0;
    bool visible_ = false;
    bool restoreStarts_ = false;
    Point savedNameStart_;
    Point savedTextStart_;
    std::string pictureName_;
};

}  // namespace vosk
