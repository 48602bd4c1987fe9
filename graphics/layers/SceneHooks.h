#pragma once
// What the picture code asks of the scene that runs. The shell's Scene base implements it (each
// operation forwarding to the current scene) and installs it into the layer manager and the
// display device; without one installed, the defaults below answer: no scene, nothing found,
// nothing to do.
#include "core/Types.h"

namespace vosk {

class ImageSurface;

class SceneHooks {
  public:
    virtual ~SceneHooks() = default;

    // True while a scene is current; the look-up of character pictures only applies then.
    virtual bool HasCurrentScene() const { return false; }
    // The picture of the character layer with this serial among the current scene's stage
    // layers; null when there is none (the layer then draws its own picture). Not owned.
    virtual ImageSurface* FindCharacterSurface(i32 serial) {
        (void)serial;
        return nullptr;
    }
    // Called after every picture put on screen by the software presentation path, and after
    // every black fill of the window.
    virtual void OnPresent() {}
};

}  // namespace vosk
