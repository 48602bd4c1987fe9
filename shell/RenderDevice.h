#pragma once
// What the shell asks of the device that puts the composed picture into the window. The display
// device of the graphics code stands behind it (WindowDisplayDevice); ComposeOnlyDevice composes
// without presenting, for tests and tools that only need the composed picture.
#include <memory>
#include <string>

#include "core/Types.h"

namespace vosk {

class CLayerManager;
class DirtyRectList;
class ImageSurface;
class PlatformWindow;

// Where the 1024 x 640 picture lies in the window's client area.
struct PictureViewport {
    i32 width = 1024;
    i32 height = 640;
    i32 offsetX = 0;
    i32 offsetY = 0;
};

// The picture fitted into a client area with its aspect ratio kept and centred; a client whose
// ratio lies within 0.01 of the picture's is filled whole.
PictureViewport FitPicture(int clientWidth, int clientHeight);

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // Creates the device for the window; `directDrawOnly` is the "-dd" flag (present without the
    // device layer). False when no device could be made.
    [[nodiscard]] virtual bool Init(PlatformWindow* window, bool directDrawOnly) = 0;
    virtual void Release() = 0;
    // Releases the device and builds it again for the same window (after leaving full screen).
    [[nodiscard]] virtual bool Rebuild() = 0;
    virtual bool IsReady() const = 0;
    // True in the presentation mode through the device layer.
    virtual bool PresentsThroughDevice() const = 0;
    // The layer manager and the screen picture composition draws into (not owned).
    virtual void Attach(CLayerManager* layers, ImageSurface* screen) = 0;
    // Composes the dirty rectangles and shows them.
    virtual void UpdateScreen() = 0;
    // Shows the last composed picture again.
    virtual void PresentFrame() = 0;
    // Fits the picture into the client area again.
    virtual void UpdateViewport() = 0;
    virtual bool NeedsStretch() const = 0;
    virtual PictureViewport Viewport() const = 0;
    // Fills the window with black.
    virtual void ClearTarget() = 0;
    // A picture of the screen's size shown over the game on every present (menus and questions
    // drawn in the game picture); null takes it away. Copied, not kept.
    virtual void SetOverlay(const ImageSurface* /*overlay*/) {}
    // While paused (the window inactive) frames compose and show nothing; what changed meanwhile
    // is shown once the pause ends.
    virtual void SetPaused(bool /*paused*/) {}
    // How the picture reaches the screen, in a player's words for the About box: what draws it
    // and what shows it, as found while the program runs.
    virtual std::string PresentationName() const = 0;
};

// Composes into the screen picture and shows nothing.
class ComposeOnlyDevice : public RenderDevice {
  public:
    [[nodiscard]] bool Init(PlatformWindow* window, bool directDrawOnly) override;
    void Release() override { ready_ = false; }
    [[nodiscard]] bool Rebuild() override { return Init(window_, false); }
    bool IsReady() const override { return ready_; }
    bool PresentsThroughDevice() const override { return false; }
    void Attach(CLayerManager* layers, ImageSurface* screen) override;
    void UpdateScreen() override;
    void PresentFrame() override {}
    void UpdateViewport() override;
    bool NeedsStretch() const override;
    PictureViewport Viewport() const override { return viewport_; }
    void ClearTarget() override {}
    std::string PresentationName() const override {
        return "This program draws the picture and shows it nowhere.";
    }

  private:
    PlatformWindow* window_ = nullptr;
    CLayerManager* layers_ = nullptr;
    ImageSurface* screen_ = nullptr;
    PictureViewport viewport_;
    bool ready_ = false;
};

// How start-up makes the render device; the default is a WindowDisplayDevice.
using RenderDeviceMaker = std::unique_ptr<RenderDevice> (*)();
void SetRenderDeviceMaker(RenderDeviceMaker maker);
std::unique_ptr<RenderDevice> MakeRenderDevice();

}  // namespace vosk
