#pragma once
#include <string>

#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/EffectStage.h"

namespace vosk::efftest {

// A stage with nothing on it: it has no pictures, stands or characters to give, and every
// request to move or cover it is dropped. Rigs override the parts their effect reads.
class EmptyEffectStage : public EffectStage {
  public:
    bool HasStage() const override { return true; }
    std::string StagePictureName() const override { return {}; }
    std::string FirstStandName() const override { return {}; }
    bool CopyStagePicture(ImageSurface*) const override { return false; }
    bool BuildStandPicture(const std::string&, ImageSurface*) const override { return false; }
    Point BackgroundSize() const override { return {}; }
    Point ForegroundSize() const override { return {}; }
    bool ForegroundBlends() const override { return false; }
    void RenderScroll(Point, bool, bool) override {}
    bool BackgroundShown() const override { return false; }
    bool ForegroundShown() const override { return false; }
    Point StoredViewOffset() const override { return {}; }
    bool TopLeftOrigin() const override { return false; }
    void SetViewOffset(Point) override {}
    void SetForegroundOffset(Point) override {}
    void CoverStage(bool) override {}
    void KeepFrame(const ImageSurface&) override {}
    bool FindCharLayer(i32, Point*, i32*) const override { return false; }
    void MoveCharLayer(i32, Point) override {}
    bool Variable(const std::string&, std::string*) const override { return false; }
};

}  // namespace vosk::efftest
