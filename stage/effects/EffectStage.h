#pragma once
// What the wide scrolls reach of the engine around them: the stage record being built (else the
// one on screen), the view offsets, the stage layers the scroll covers, the character layers it
// carries along and the script variables that steer it. Tests hand in a fake.
#include <string>

#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

class ImageSurface;

class EffectStage {
  public:
    virtual ~EffectStage() = default;

    // Whether a stage record exists; without one every query below answers empty.
    virtual bool HasStage() const = 0;
    virtual std::string StagePictureName() const = 0;
    virtual std::string FirstStandName() const = 0;
    // The stage picture and a stand picture as the stage draws them (colour and tone applied),
    // copied whole into `out`; false when there is none or it could not be read.
    [[nodiscard]] virtual bool CopyStagePicture(ImageSurface* out) const = 0;
    [[nodiscard]] virtual bool BuildStandPicture(const std::string& name,
                                                 ImageSurface* out) const = 0;
    // Sizes of the stage's background and foreground pictures ({0, 0} when not loaded).
    virtual Point BackgroundSize() const = 0;
    virtual Point ForegroundSize() const = 0;
    // The foreground layer blends (its blend mode is not the plain one).
    virtual bool ForegroundBlends() const = 0;
    // A screen-size window of the background or foreground picture into its layer.
    virtual void RenderScroll(Point at, bool foreground, bool wrapped) = 0;
    // The stage picture itself, for an effect that draws into it; null without a stage.
    virtual ImageSurface* DrawableStagePicture() { return nullptr; }
    // Shows the stage picture again through the view, after an effect drew into it.
    virtual void ShowStagePicture() {}
    // Whether the background and the foreground layers of the stage on screen are shown.
    virtual bool BackgroundShown() const = 0;
    virtual bool ForegroundShown() const = 0;

    // The view offset the last stage change stored; stand placement from the top-left corner.
    virtual Point StoredViewOffset() const = 0;
    virtual bool TopLeftOrigin() const = 0;
    virtual void SetViewOffset(Point offset) = 0;
    virtual void SetForegroundOffset(Point offset) = 0;

    // While covered, the screen-size stage layer under an opaque scroll leaves the composition.
    virtual void CoverStage(bool covered) = 0;
    // The scroll's last frame stays on the stage layer after the scroll ends.
    virtual void KeepFrame(const ImageSurface& frame) = 0;

    // A character layer by id: its position and picture height; false when there is none.
    virtual bool FindCharLayer(i32 id, Point* position, i32* height) const = 0;
    virtual void MoveCharLayer(i32 id, Point position) = 0;

    // A script variable's text; false when it does not exist.
    virtual bool Variable(const std::string& name, std::string* value) const = 0;
};

}  // namespace vosk
