#pragma once
// What start-up builds around the render device: the device itself, the screen picture that
// composition draws into, the two work pictures of the screen transitions, the 1 x 1 blank
// picture, and the global effect layer, all listed with the one layer manager.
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

// The screen picture (1024 x 640, 32 bits) composition draws into; not ready before start-up.
ImageSurface& GetScreenSurface();
// The two work pictures of the screen transitions (index 0 and 1).
ImageSurface& GetTransitionSurface(int index);
// A 1 x 1 transparent picture for a missing or hidden frame.
ImageSurface& GetBlankSurface();
// The layer at priority 930000 that the effects draw into; the title menu hides it.
LayerEntry& GetGlobalEffectLayer();

}  // namespace vosk
