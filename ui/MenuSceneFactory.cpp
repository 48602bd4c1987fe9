#include "ui/MenuSceneFactory.h"

#include <map>

#include "ui/SceneMainMenu.h"

namespace vosk {
namespace {

std::map<MenuTarget, SceneMaker>& Makers() {
    static std::map<MenuTarget, SceneMaker> makers;
    return makers;
}

}  // namespace

void RegisterSceneMaker(MenuTarget target, SceneMaker maker) {
    if (maker)
        Makers()[target] = std::move(maker);
    else
        Makers().erase(target);
}

std::unique_ptr<Scene> MakeMenuTargetScene(MenuTarget target) {
    const auto found = Makers().find(target);
    if (found != Makers().end()) return found->second();
    if (target == MenuTarget::Title) return std::make_unique<SceneMainMenu>();
    return nullptr;
}

}  // namespace vosk
