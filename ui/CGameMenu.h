#pragma once
// The button row over the message window. The engine enables it while the story waits for the
// player and hides it otherwise. This holds the state the engine drives (enabled, shown, the
// animation state); the row's pictures, its opening and closing animation and its buttons come
// with the game menu's own work, and until then it never shows and takes no pointer event.
#include "core/Types.h"

namespace vosk {

class CLayerManager;
class ScriptEngine;

class CGameMenu {
  public:
    // States 0 and 1 show the row, 3 fades it out; 2 and 4 are at rest hidden.
    enum State : i32 { kShowing = 0, kShown = 1, kHidden = 2, kFadingOut = 3, kOff = 4 };

    void LoadResources(ScriptEngine* engine, CLayerManager* layers) {
        engine_ = engine;
        layers_ = layers;
    }
    void Update() {}
    void Hide(bool immediate) {
        if (shown_ || state_ == kShowing || state_ == kShown)
            state_ = immediate ? kOff : kFadingOut;
        shown_ = false;
    }
    // True when the row took the pointer event.
    bool OnMouse(i32 /*x*/, i32 /*y*/, i32 /*buttons*/) { return false; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsShown() const { return shown_; }
    i32 GetState() const { return state_; }
    void SetState(i32 state) { state_ = state; }

  private:
    ScriptEngine* engine_ = nullptr;
    CLayerManager* layers_ = nullptr;
    bool enabled_ = false;
    bool shown_ = false;
    i32 state_ = kOff;
};

}  // namespace vosk
