#pragma once
// A full-screen effect (snow, rain, petals, fireflies, cross fades, scrolls, cut-ins). The engine
// owns at most one, made by name, steps it every frame and deletes it when it ends. All effects
// share one effect layer: an effect lends it a screen-size surface while it lives, unless another
// effect still lends one (then it draws nothing).
#include <memory>
#include <string>

#include "core/Rect.h"
#include "core/Types.h"
#include "stage/effects/EffectServices.h"

namespace vosk {

class ImageSurface;
class ScriptEngine;

// A script's ".effect" request: name, file text and three numbers (-1 when left out).
struct EffectRequest {
    std::string name;
    std::string param;
    i32 count = -1;
    i32 speed = -1;
    i32 extra = -1;
};

class ScreenEffect {
  public:
    explicit ScreenEffect(const EffectServices& services) : services_(services) {}
    // Takes the surface off the effect layer when this effect lent it.
    virtual ~ScreenEffect();
    ScreenEffect(const ScreenEffect&) = delete;
    ScreenEffect& operator=(const ScreenEffect&) = delete;

    virtual void Update(u32 /*now*/) {}
    LayerEntry* GetLayer() const { return layer_; }
    LayerEntry* GetSecondLayer() const { return secondLayer_; }
    virtual void FadeOut() { stopRequested_ = true; }
    virtual bool IsFinished() const { return finished_; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);
    bool GetLayerFlag() const { return layerFlag_; }
    void SetLayerFlag(bool flag);
    virtual void SetEngine(ScriptEngine* engine) { engine_ = engine; }
    ScriptEngine* GetEngine() const { return engine_; }
    [[nodiscard]] virtual bool LocksViewPosition() const { return false; }
    [[nodiscard]] virtual bool ReservedQuery() const { return false; }
    virtual bool EndsOnSceneRequest() const { return false; }
    virtual bool CoversStage() const { return false; }
    virtual bool HasScrollPosition() const { return false; }
    virtual i32 GetScrollPosition() const { return 0; }
    virtual void SetStageValid(bool valid) { stageValid_ = valid; }
    virtual bool DependsOnStage() const { return false; }
    virtual bool IsStageValid() const { return stageValid_; }
    virtual std::string GetClassName() const { return "ScreenEffect"; }
    virtual void Restore(void* /*stageRecord*/) {}
    // A repeated request this running effect takes over with new numbers instead of being made
    // again (the particle effects change their count); false: make a new effect.
    [[nodiscard]] virtual bool AdoptRequest(const EffectRequest& /*request*/) { return false; }

    // Lends the effect layer a new screen-size surface when the layer holds none.
    void AttachLayers();
    bool OwnsLayers() const { return ownsLayers_; }
    bool StopRequested() const { return stopRequested_; }

  protected:
    // The surface to draw into; null when the effect cannot draw (no compositor, layer or
    // surface), and then the update does no work.
    ImageSurface* DrawSurface() const;
    // Marks a rectangle (null: the whole screen) to be composed again.
    void Invalidate(const Rect* rect) const;
    void Finish() { finished_ = true; }
    const EffectServices& Services() const { return services_; }

    ScriptEngine* engine_ = nullptr;

  private:
    EffectServices services_;
    CLayerManager* layers_ = nullptr;
    LayerEntry* layer_ = nullptr;
    LayerEntry* secondLayer_ = nullptr;
    std::unique_ptr<ImageSurface> surface_;
    bool visible_ = true;
    bool layerFlag_ = true;
    bool ownsLayers_ = false;
    bool stopRequested_ = false;
    bool finished_ = false;
    bool stageValid_ = false;
};

// The effect of a request's name, made and with the layer lent; null for a name no effect has.
std::unique_ptr<ScreenEffect> MakeScreenEffect(const EffectRequest& request,
                                               const EffectServices& services);
// Whether MakeScreenEffect makes an effect of that name.
bool IsScreenEffectName(const std::string& name);

}  // namespace vosk
