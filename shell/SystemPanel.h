#pragma once
// What the scene machine and the window procedure ask of the one system panel (the save/load
// or the configuration panel) that can be open over a scene. The panels derive from it.
#include "core/Types.h"

namespace vosk {

class SystemPanel {
  public:
    virtual ~SystemPanel() = default;

    // Mouse input in game coordinates, offered before the scene sees it; true takes it.
    virtual bool OnMouse(int x, int y, int state, int move) = 0;
    // A right click that the scene declined; true takes it (no popup menu then).
    virtual bool OnRightClick() = 0;
    // A key release, offered before the scene's OnKeyUp; true takes it.
    virtual bool OnKey(int vk, i64 keyData) = 0;
    // Once per frame while open.
    virtual void Update() = 0;
    // True once the panel has closed; the scene machine then deletes it.
    virtual bool IsFinished() = 0;
    // A value passed on by the scene (Scene::NotifyPanel).
    virtual void OnNotify(int value) = 0;
};

}  // namespace vosk
