#include "shell/Scene.h"

#include "shell/AppGlobals.h"
#include "shell/SceneMachine.h"
#include "shell/SystemParameters.h"

namespace vosk {

Scene::~Scene() {
    // Only the base's Cleanup can run here: the derived part is already gone.
    if (started_) Scene::Cleanup();
    started_ = false;
}

void Scene::Stop() {
    if (!started_) return;
    Cleanup();
    started_ = false;
}

bool Scene::AllowScreenSaver() {
    const SystemParameters* parameters = App().parameters;
    return parameters == nullptr || parameters->GetScreenMode() == 0;
}

void Scene::NotifyPanel(int value) {
    if (SystemPanel* panel = App().scenes.Panel()) panel->OnNotify(value);
}

}  // namespace vosk
