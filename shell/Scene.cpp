#include "shell/Scene.h"

#include "shell/ParametersAccess.h"
#include "shell/SceneMachine.h"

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
    const SystemParameters* parameters = GetParameters();
    return parameters == nullptr || parameters->GetScreenMode() == 0;
}

void Scene::NotifyPanel(int value) {
    if (SystemPanel* panel = GetOpenPanel()) panel->OnNotify(value);
}

}  // namespace vosk
