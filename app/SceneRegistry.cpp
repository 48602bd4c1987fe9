#include "app/SceneRegistry.h"

#include "shell/SceneFactory.h"
#include "ui/SceneMainMenu.h"

namespace vosk {

void RegisterProgramScenes() {
    RegisterSceneMaker(SceneKind::kMainMenu, [] { return std::make_unique<SceneMainMenu>(); });
    // The other menus, the game scene and the system panels register here as they join the
    // program; until then their entries have nothing to switch to and stay where they are.
}

}  // namespace vosk
