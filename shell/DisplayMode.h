#pragma once
// The four ways the picture is shown: in a window (0), full screen with the display switched to a
// fitting resolution (1), full screen over the whole display as it is (2), in a maximised window
// (3). One object switches between them and knows where the picture lies in the window, so that
// window points can be mapped to game points and back.
//
// The desktop's icons and other programs' windows are not touched: a resolution change under
// the platform's window system leaves them to the window system.
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformWindow.h"
#include "shell/RenderDevice.h"

namespace vosk {

// The window operations a mode switch needs; PlatformDisplayBackend does them on the real window.
class DisplayBackend {
  public:
    virtual ~DisplayBackend() = default;
    virtual Rect OuterRect() const = 0;
    // The outer rectangle the window has when neither minimised, maximised nor full screen.
    virtual Rect RestoredRect() const = 0;
    virtual void SetOuterRect(const Rect& rect) = 0;
    virtual bool IsMaximised() const = 0;
    virtual void Restore() = 0;
    virtual void Maximise() = 0;
    virtual void Show() = 0;
    virtual bool EnterDesktopFullScreen(std::string* error) = 0;
    virtual bool EnterFullScreenMode(const DisplayModeInfo& mode, std::string* error) = 0;
    virtual bool LeaveFullScreen(std::string* error) = 0;
    // The display that holds the window, an index into Displays().
    virtual int DisplayIndex() const = 0;
    virtual std::vector<Rect> Displays() const = 0;
    // The part of a display (an index into Displays()) that windows may take; empty when
    // unknown.
    virtual Rect WorkArea(int display) const = 0;
    // What the window system puts around the window's client area.
    virtual WindowFrame Frame() const = 0;
    virtual std::vector<DisplayModeInfo> Modes(int display) const = 0;
};

class PlatformDisplayBackend : public DisplayBackend {
  public:
    explicit PlatformDisplayBackend(PlatformWindow& window) : window_(window) {}
    Rect OuterRect() const override { return window_.OuterRect(); }
    Rect RestoredRect() const override { return window_.RestoredOuterRect(); }
    void SetOuterRect(const Rect& rect) override { window_.SetOuterRect(rect); }
    bool IsMaximised() const override { return window_.IsMaximised(); }
    void Restore() override { window_.Restore(); }
    void Maximise() override { window_.Maximise(); }
    void Show() override { window_.Show(); }
    bool EnterDesktopFullScreen(std::string* error) override {
        return window_.EnterDesktopFullScreen(error);
    }
    bool EnterFullScreenMode(const DisplayModeInfo& mode, std::string* error) override {
        return window_.EnterFullScreenMode(mode, error);
    }
    bool LeaveFullScreen(std::string* error) override { return window_.LeaveFullScreen(error); }
    int DisplayIndex() const override { return window_.DisplayIndex(); }
    std::vector<Rect> Displays() const override { return DisplayBounds(); }
    Rect WorkArea(int display) const override { return UsableBounds(display); }
    WindowFrame Frame() const override { return window_.Frame(); }
    std::vector<DisplayModeInfo> Modes(int display) const override { return DisplayModes(display); }

  private:
    PlatformWindow& window_;
};

class DisplayMode {
  public:
    enum Mode : int {
        kNone = -1,
        kWindow = 0,
        kFullScreen = 1,
        kFullScreenWindow = 2,
        kMaximised = 3
    };
    // Receives the text of a failure box (caption "orvane"); the default shows the box.
    using Reporter = std::function<void(const std::string& text)>;

    DisplayMode();
    // Returns the display to window mode.
    ~DisplayMode();
    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

    // Not owned; either may be null (no window yet, no device).
    void Attach(DisplayBackend* backend, RenderDevice* device);
    void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }

    // Switches to the mode (0 to 3); true on success. False, with nothing changed, when there is
    // no window or display, when no full-screen mode fits, or when the platform refuses the
    // change (which is reported).
    bool SetDisplayMode(int mode);
    // The mode now; a window answers 3 while maximised and 0 otherwise.
    int GetDisplayMode() const;
    bool IsFullScreen() const { return current_ == kFullScreen || current_ == kFullScreenWindow; }
    int CurrentMode() const { return current_; }
    int PreviousMode() const { return previous_; }
    const DisplayModeInfo& ChosenMode() const { return chosen_; }
    // The window's outer rectangle in window mode, as last stored.
    const Rect& WindowModeRect() const { return windowRect_; }

    // Window coordinates to game coordinates with the picture's offset added, while the picture
    // is stretched: a point left of or above the picture gives offset - 1, one right of or below
    // it offset + 1024 or offset + 640. False, and the point unchanged, when it is not stretched.
    bool ClientToGame(int* x, int* y) const;
    bool ClientToGamePoint(i64* packed) const;
    // Game coordinates to window coordinates while the picture is stretched.
    bool GameRectToClient(Rect* rect) const;
    bool GamePointToClient(int* x, int* y) const;
    // Where the picture lies in the window.
    PictureViewport Viewport() const;
    bool IsStretched() const;

    // The number (index into `modes`) of the mode of `bits` bits per pixel, at least width by
    // height, with the least extra area and, among those, the lowest refresh rate; -1 when none
    // fits. The order in which the modes are listed does not matter.
    static int FindBestMode(const std::vector<DisplayModeInfo>& modes, int width, int height,
                            int bits);
    // The outer rectangle of a stored position and size; sums beyond the int range stop at its
    // ends.
    static Rect RectOfPlacement(i32 x, i32 y, i32 width, i32 height);
    // A rectangle that lies on no display moved onto the first one (kept inside it when it is
    // larger); a rectangle that touches a display is kept.
    static Rect KeepOnDisplays(const Rect& rect, const std::vector<Rect>& displays);
    // The first display (index into `displays`) the rectangle touches; -1 when none.
    static int DisplayHolding(const Rect& rect, const std::vector<Rect>& displays);

  private:
    bool SwitchToWindow();
    bool SwitchToFullScreen();
    bool SwitchToFullScreenWindow();
    void Report(const std::string& text) const;

    DisplayBackend* backend_ = nullptr;
    RenderDevice* device_ = nullptr;
    Reporter reporter_;
    DisplayModeInfo chosen_;
    i32 fullScreenBits_ = -1;
    Rect windowRect_{0, 0, 1024, 640};
    int previous_ = kWindow;
    int current_ = kNone;
};

}  // namespace vosk
