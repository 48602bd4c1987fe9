#include "app/SceneRegistry.h"

#include "script/engine/SceneGame.h"
#include "shell/SceneFactory.h"
#include "ui/MenuSceneFactory.h"
#include "ui/SceneAppendMenu.h"
#include "ui/SceneMainMenu.h"
#include "ui/SceneMusic.h"

namespace vosk {

void RegisterProgramScenes() {
    RegisterSceneMaker(SceneKind::kMainMenu, [] { return std::make_unique<SceneMainMenu>(); });
    RegisterMenuTargetMaker(MenuTarget::Game, [] { return std::make_unique<SceneGame>(); });
    RegisterSceneMaker(SceneKind::kAppendMenu, [] { return std::make_unique<SceneAppendMenu>(); });
    RegisterMenuTargetMaker(MenuTarget::Music, [] { return std::make_unique<SceneMusic>(); });
    // The other menus and the system panels register here as they join the program; until then
    // their entries have nothing to switch to and stay where they are.
}

}  // namespace vosk
