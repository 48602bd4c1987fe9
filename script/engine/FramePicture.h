#pragma once
// The frame picture drawn over the stage (".frame"). A picture set by a script shows at once on
// a layer of its own; the next stage change makes it the shown frame, on the other layer, and
// takes down a frame shown before. Both layers are listed, hidden, from Attach on and leave the
// manager with this object. Main thread only.
#include <array>
#include <memory>
#include <string>

#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

class FramePicture {
  public:
    // Above the double-buffered screen layers, under the message window.
    static constexpr i32 kPriority = 943000;

    void Attach(CLayerManager* layers);
    // Whether a layer shows a picture of that name.
    bool Shows(const std::string& name) const;
    // Both layers hidden, both pictures dropped.
    void Clear();
    // No frame from the next stage change on; the shown one stays until then.
    void DropPending();
    // Reads the picture (a surface named so but empty when it cannot be read) and shows it at
    // once; with `nowShown` it is also the shown frame, not waiting for a stage change.
    ImageSurface& Load(const std::string& name, bool nowShown);
    // A stage change: the picture set since becomes the shown one.
    void Commit();
    // The picture set last, else the shown one; null when neither is loaded.
    ImageSurface* Current() const;

  private:
    enum Slot : size_t { kShown = 0, kPending = 1 };
    void Show(Slot slot, ImageSurface* picture);

    CLayerManager* manager_ = nullptr;
    // A picture both slots hold is shared; the layers go first and draw from these.
    std::shared_ptr<ImageSurface> shown_;
    std::shared_ptr<ImageSurface> pending_;
    std::array<LayerEntry, 2> layers_;
};

}  // namespace vosk
