#pragma once
// The render device of the program: the graphics code's display device, presenting into the main
// window through a video output of the platform layer.
#include <memory>

#include "shell/RenderDevice.h"

namespace vosk {

class DisplayDevice;
class VideoOutput;

class WindowDisplayDevice : public RenderDevice {
  public:
    WindowDisplayDevice();
    ~WindowDisplayDevice() override;

    [[nodiscard]] bool Init(PlatformWindow* window, bool directDrawOnly) override;
    void Release() override;
    [[nodiscard]] bool Rebuild() override;
    bool IsReady() const override;
    bool PresentsThroughDevice() const override;
    void Attach(CLayerManager* layers, ImageSurface* screen) override;
    void UpdateScreen() override;
    void PresentFrame() override;
    void UpdateViewport() override;
    bool NeedsStretch() const override;
    PictureViewport Viewport() const override;
    void ClearTarget() override;
    void SetOverlay(const ImageSurface* overlay) override;
    void SetPaused(bool paused) override;
    // The window system and SDL renderer in use, and how the picture is composed.
    std::string PresentationName() const override;

  private:
    DisplayDevice& display_;
    std::unique_ptr<VideoOutput> output_;
    PlatformWindow* window_ = nullptr;
    bool directDrawOnly_ = false;
    CLayerManager* layers_ = nullptr;
    ImageSurface* screen_ = nullptr;
};

}  // namespace vosk
