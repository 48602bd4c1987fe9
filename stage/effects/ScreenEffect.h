#pragma once
// A full-screen effect (snow, rain, petals, fireflies, cross fades, scrolls, cut-ins). The engine
// owns at most one, made by name, steps it every frame and deletes it when it ends. The effect
// classes come with the screen effects' own work; MakeScreenEffect names the ones that exist.
#include <memory>
#include <string>

#include "core/Types.h"

namespace vosk {

class ScriptEngine;

class ScreenEffect {
  public:
    virtual ~ScreenEffect() = default;
    virtual void Update(u32 /*ticks*/) {}
    virtual bool IsFinished() const { return false; }
    virtual void FadeOut() {}
    virtual void SetStageValid(bool valid) { stageValid_ = valid; }
    virtual bool IsStageValid() const { return stageValid_; }
    virtual bool DependsOnStage() const { return false; }
    virtual bool LocksViewPosition() const { return false; }
    virtual bool EndsOnSceneRequest() const { return false; }
    virtual std::string GetClassName() const = 0;
    virtual void SetEngine(ScriptEngine* engine) { engine_ = engine; }
    virtual void AttachLayers() {}

  protected:
    ScriptEngine* engine_ = nullptr;

  private:
    bool stageValid_ = false;
};

// The effect of a request name with its parameter and three numbers; null for a name whose
// effect does not exist (yet).
std::unique_ptr<ScreenEffect> MakeScreenEffect(const std::string& name, const std::string& param,
                                               i32 i1, i32 i2, i32 i3);

}  // namespace vosk
