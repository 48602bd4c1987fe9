#pragma once
// A picture with a layer of its own: the layer draws the picture itself, placed anywhere on the
// screen. The talking picture stands on one; it is offered to anything else that needs a picture
// shown by itself. Main thread only.
#include <optional>
#include <string>

#include "core/FileReader.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

inline constexpr i32 kPictureLayerPriority = 10;

class PictureLayer {
  public:
    // Empty, listed nowhere until attached. Without a compositor the layer only keeps its fields.
    explicit PictureLayer(CLayerManager* layers, Point at = {});
    // Loaded from the reader's open entry, or from an archive slot, and attached at `at`; a
    // picture that does not load leaves the layer empty and unlisted.
    PictureLayer(CLayerManager* layers, FileReader* reader, Point at);
    PictureLayer(CLayerManager* layers, i32 slot, const std::string& name, Point at);
    // Leaves the compositor and frees the picture.
    ~PictureLayer();
    PictureLayer(const PictureLayer&) = delete;
    PictureLayer& operator=(const PictureLayer&) = delete;

    // Loads the picture, then attaches it; false (nothing attached) when it does not load.
    [[nodiscard]] bool Load(FileReader* reader, Point at);
    [[nodiscard]] bool LoadFromArchive(i32 slot, const std::string& name, Point at);
    // Shows the picture (a copy of `source` first, when given) at `at` with the blend mode its
    // name gives and the priority, listed again in the compositor.
    void Attach(Point at, const ImageSurface* source = nullptr,
                i32 priority = kPictureLayerPriority);
    // The picture as it now is, attached again where it was.
    bool Reattach(Point at);
    // Leaves the compositor and frees the picture; the layer can be loaded again.
    void Close();
    // The place on screen; none while the layer is not listed.
    std::optional<Point> GetPosition() const;
    // Moves the layer, the old and the new place composed again while it is shown.
    void SetPosition(Point at);

    ImageSurface& Picture() { return picture_; }
    const ImageSurface& Picture() const { return picture_; }
    LayerEntry& Record() { return record_; }
    const LayerEntry& Record() const { return record_; }

  private:
    void Leave();

    CLayerManager* layers_;
    ImageSurface picture_;
    LayerEntry record_;
};

}  // namespace vosk
