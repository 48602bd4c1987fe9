#pragma once
// What start-up builds around the render device: the device itself, the screen picture that
// composition draws into, the two work pictures of the screen transitions, the 1 x 1 blank
// picture, and the global effect layer, all listed with the one layer manager. The pictures and
// the layer are App().render's.
#include <memory>

#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "shell/RenderDevice.h"

namespace vosk {

class PlatformWindow;

class RenderSetup {
  public:
    RenderSetup() = default;
    ~RenderSetup() { Release(); }
    RenderSetup(const RenderSetup&) = delete;
    RenderSetup& operator=(const RenderSetup&) = delete;

    // Creates the device for the window and everything around it; false when the device cannot
    // be created (nothing is kept then).
    [[nodiscard]] bool Init(PlatformWindow& window, bool directDrawOnly);
    void Release();
    RenderDevice* Device() const { return device_.get(); }
    ImageSurface* Screen() const;

  private:
    std::unique_ptr<RenderDevice> device_;
};

}  // namespace vosk
