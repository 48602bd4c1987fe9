#pragma once
// The engine's side of the wide scrolls: the stage record being built (else the one on screen),
// the engine's view offsets, the layer set on screen and the character layers, as the screen
// effects see them.
#include "stage/effects/EffectStage.h"

namespace vosk {

class ScriptEngine;
class StageLayerSet;
class StageRecord;

class EngineEffectStage : public EffectStage {
  public:
    explicit EngineEffectStage(ScriptEngine& engine) : engine_(engine) {}

    bool HasStage() const override { return Record() != nullptr; }
    std::string StagePictureName() const override;
    std::string FirstStandName() const override;
    bool CopyStagePicture(ImageSurface* out) const override;
    bool BuildStandPicture(const std::string& name, ImageSurface* out) const override;
    Point BackgroundSize() const override;
    Point ForegroundSize() const override;
    bool ForegroundBlends() const override;
    void RenderScroll(Point at, bool foreground, bool wrapped) override;
    ImageSurface* DrawableStagePicture() override;
    void ShowStagePicture() override;
    bool BackgroundShown() const override;
    bool ForegroundShown() const override;
    Point StoredViewOffset() const override;
    bool TopLeftOrigin() const override;
    void SetViewOffset(Point offset) override;
    void SetForegroundOffset(Point offset) override;
    void CoverStage(bool covered) override;
    void KeepFrame(const ImageSurface& frame) override;
    bool FindCharLayer(i32 id, Point* position, i32* height) const override;
    void MoveCharLayer(i32 id, Point position) override;
    bool Variable(const std::string& name, std::string* value) const override;

  private:
    StageRecord* Record() const;
    StageLayerSet& ShownSet() const;
    StageLayerSet& HiddenSet() const;

    ScriptEngine& engine_;
};

}  // namespace vosk
