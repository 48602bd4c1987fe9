/*
 * Fills a GameMenuEnvironment from a script engine's environment. It wraps the engine's settings
 * and game store in functions that read them on each call. CGameMenu then loads its resources from
 * that environment.
 */
#include "ui/GameMenuEnvironment.h"

#include "core/ArchiveSet.h"
#include "stage/EngineTicks.h"
#include "script/engine/ScriptEngine.h"
#include "core/Variable.h"
#include "shell/ArchiveAccess.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundDevice.h"
#include "ui/CGameMenu.h"

namespace vosk {

GameMenuEnvironment GameMenuEnvironmentFor(ScriptEngine& engine, CLayerManager* layers) {
    const EngineEnvironment& env = engine.Env();
    GameMenuEnvironment menu;
    menu.layers = layers;
    menu.ticks = env.ticks ? &env.ticks->gameMenuTicks : nullptr;
    menu.pictureSlot = kArchiveSys;
    menu.soundReader = env.sounds;
    menu.soundDevice = env.soundDevice;
    SystemParameters* parameters = env.parameters;
    // Parameters and the game store are captured as pointers, so a null one yields false, or a
    // volume of 100.
    menu.autoPlayMode = [parameters] { return parameters && parameters->GetPlayMode(); };
    menu.soundMuted = [parameters] { return parameters && parameters->GetMuteSE(); };
    menu.soundVolume = [parameters] { return parameters ? parameters->GetVolumeSE() : 100; };
    Variable* game = env.gameStore;
    menu.saveLoadProhibited = [game] { return game && game->Exists("prohibitSaveLoad"); };
    // These capture the engine by reference: it must outlive the menu that holds them.
    menu.runCommand = [&engine](i32 command) { engine.DoGameMenuCommand(command); };
    menu.menuWanted = [&engine] { engine.OnGameMenuShown(); };
    menu.menuOpening = [&engine] { engine.OnGameMenuHidden(); };
    return menu;
}

void CGameMenu::LoadResources(ScriptEngine* engine, CLayerManager* layers) {
    // Without an engine the menu only releases what it holds.
    if (!engine) {
        ReleaseAll();
        return;
    }
    LoadResources(GameMenuEnvironmentFor(*engine, layers));
}

}  // namespace vosk
