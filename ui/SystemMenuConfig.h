#pragma once
// The configuration panel: message speeds, the message font, the menu button's play mode, window
// or full screen, display and backlog switches, volumes with mute boxes and test sounds, and the
// per-speaker voice switches. Every control writes its setting at once, so the game under the
// panel follows it live; OK saves the settings file and applies the screen mode, Cancel (the
// button, Esc or a right click) puts back what the panel changed.
//
// Cancel restores the settings as they were when the panel opened, in memory, instead of
// reloading the settings file: a reload would also throw away settings changed elsewhere and not
// saved yet (the last save page, the quick-save number), which this panel never touched.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "graphics/text/CTextDrawer.h"
#include "sound/CSoundClip.h"
#include "ui/ConfigSnapshot.h"
#include "ui/SystemMenu.h"

namespace vosk {

class SystemMenuConfig : public SystemMenu {
  public:
    static constexpr int kAccept = 100;
    static constexpr int kCancel = 101;
    static constexpr const char* kDefaultFont = "Merriweather TS";

    explicit SystemMenuConfig(SystemPanelEnvironment env);
    ~SystemMenuConfig() override;

    bool OnMouse(int x, int y, int state, int move) override;
    bool OnKey(int vk, i64 keyData) override;

    // The control under a point (1..33, 100, 101), or 0; a held slider answers everywhere.
    int ControlAt(int x, int y) const;
    int HoverCode() const { return hoverCode_; }
    bool Dragging() const { return dragging_; }
    bool PendingFullScreen() const { return fullScreen_; }
    int FontIndex() const { return fontIndex_; }
    // Where the mark of a slider's value goes (its knob's top-left corner).
    static Point KnobPlace(int code, i32 value);

  protected:
    // A right click closes the panel as Cancel does.
    void OnCloseStarted() override { Revert(); }

  private:
    void Revert();
    void Accept();
    void Cancel();
    // Writes the control's setting (sliders take the pointer's x) and redraws its group.
    void ApplyControl(int code, int x);
    // Lets go of the slider held since the press.
    void EndDrag();
    void PlayTest(int code);
    void DrawGroup(size_t group);
    void DrawAll();
    void DrawMark(const ImageSurface& mark, i32 x, i32 y);
    void DrawFont();
    void DrawHover(int code, bool shown);
    bool ControlOn(int code) const;
    CSoundClip* ClipOf(int code);
    std::string FontName() const;

    std::optional<ConfigSnapshot> snapshot_;
    ImageSurface clean_;
    ImageSurface knob_;
    ImageSurface check_;
    ImageSurface hover_;
    CTextDrawer nameText_;
    CTextDrawer sampleText_;
    std::array<CSoundClip, 3> clips_;
    std::vector<std::string> families_;
    int fontIndex_ = 0;
    bool fullScreen_ = false;
    bool dragging_ = false;
    int buttonState_ = 0;
    int hoverCode_ = 0;
    int pressCode_ = 0;
};

}  // namespace vosk
