#include "app/SceneRegistry.h"

#include "script/engine/SceneGame.h"
#include "shell/SceneFactory.h"
#include "ui/MenuSceneFactory.h"
#include "ui/SaveLoadMenu.h"
#include "ui/SceneLoadGame.h"
#include "ui/SceneMainMenu.h"
#include "ui/SystemMenuConfig.h"

namespace vosk {

void RegisterProgramScenes() {
    RegisterSceneMaker(SceneKind::kMainMenu, [] { return std::make_unique<SceneMainMenu>(); });
    RegisterMenuTargetMaker(MenuTarget::Game, [] { return std::make_unique<SceneGame>(); });
    RegisterMenuTargetMaker(MenuTarget::Load,
                            [] { return std::make_unique<SceneLoadGame>(false); });
    RegisterMenuTargetMaker(MenuTarget::Config, [] { return std::make_unique<SceneConfig>(); });
    RegisterPanelMaker(PanelKind::kLoad, [] {
        return std::make_unique<SaveLoadMenu>(ProcessSystemPanelEnvironment(), SaveMode::Load);
    });
    RegisterPanelMaker(PanelKind::kSave, [] {
        return std::make_unique<SaveLoadMenu>(ProcessSystemPanelEnvironment(), SaveMode::Save);
    });
    RegisterPanelMaker(PanelKind::kConfig, [] {
        return std::make_unique<SystemMenuConfig>(ProcessSystemPanelEnvironment());
    });
    // The other menus register here as they join the program; until then their entries have
    // nothing to switch to and stay where they are.
}

}  // namespace vosk
