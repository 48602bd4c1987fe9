#include "app/SceneRegistry.h"

#include "script/engine/EngineEnvironment.h"
#include "script/engine/SceneGame.h"
#include "shell/SceneFactory.h"
#include "ui/MenuSceneEnvironment.h"
#include "ui/MenuSceneFactory.h"
#include "ui/SaveLoadMenu.h"
#include "ui/SceneAppendMenu.h"
#include "ui/SceneLoadGame.h"
#include "ui/SceneMainMenu.h"
#include "ui/SceneMemories.h"
#include "ui/SceneMemoriesThumb.h"
#include "ui/SceneMusic.h"
#include "ui/SceneReminiscences.h"
#include "ui/SystemMenuConfig.h"

namespace vosk {

void RegisterProgramScenes() {
    RegisterSceneMaker(SceneKind::kMainMenu, [] { return std::make_unique<SceneMainMenu>(); });
    RegisterMenuTargetMaker(MenuTarget::Game, [] { return std::make_unique<SceneGame>(); });
    RegisterSceneMaker(SceneKind::kAppendMenu, [] { return std::make_unique<SceneAppendMenu>(); });
    RegisterMenuTargetMaker(MenuTarget::Music, [] { return std::make_unique<SceneMusic>(); });
    RegisterMenuTargetMaker(MenuTarget::Load,
                            [] { return std::make_unique<SceneLoadGame>(false); });
    // The added edition's own load scene: leaving it without loading returns to that menu.
    RegisterMenuTargetMaker(MenuTarget::AppendLoad,
                            [] { return std::make_unique<SceneLoadGame>(true); });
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
    RegisterMenuTargetMaker(MenuTarget::Memories, [] { return std::make_unique<SceneMemories>(); });
    RegisterMenuTargetMaker(MenuTarget::Reminiscences,
                            [] { return std::make_unique<SceneReminiscences>(); });
    // The gallery's viewer cross-fades through the binding the engine's transitions use.
    RegisterMenuTargetMaker(MenuTarget::Gallery, [] {
        return std::make_unique<SceneMemoriesThumb>(
            ProcessMenuEnvironment(), ProcessGalleryServices(BindProcessTransition), 0, 0);
    });
    // The other menus register here as they join the program; until then their entries have
    // nothing to switch to and stay where they are.
}

}  // namespace vosk
