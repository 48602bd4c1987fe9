/*
 * Builds the settings the game menu works from out of the engine's environment. Plain pointers are
 * copied once, and callbacks read the parameters and game store each time they are called.
 */
#include "script/engine/ScriptEngine.h"

#include "core/ArchiveSet.h"
#include "core/TickClock.h"
#include "script/engine/ScriptEngine.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "shell/ArchiveAccess.h"
#include "shell/ScriptFlags.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundDevice.h"
#include "ui/GameMenuEnvironment.h"

namespace vosk {

GameMenuEnvironment ScriptEngine::GameMenuEnvironmentFor(CLayerManager* layers) {
    const EngineEnvironment& env = Env();
    GameMenuEnvironment menu;
    menu.layers = layers;
    menu.ticks = env.ticks ? &env.ticks->gameMenuTicks : nullptr;
    menu.pictureSlot = kArchiveSys;
    menu.soundReader = env.sounds;
    menu.soundDevice = env.soundDevice;
    SystemParameters* parameters = env.parameters;
    // The lambdas capture the pointers rather than the environment, and each one copes with a null
    // target by falling back to off or to a volume of 100.
    menu.autoPlayMode = [parameters] { return parameters && parameters->GetPlayMode(); };
    menu.soundMuted = [parameters] { return parameters && parameters->GetMuteSE(); };
    menu.soundVolume = [parameters] { return parameters ? parameters->GetVolumeSE() : 100; };
    Variable* game = env.gameStore;
    menu.saveLoadProhibited = [game] { return game && ProhibitSaveLoadExists(*game); };
    // These capture this, so calling them after the engine is gone would be undefined.
    menu.runCommand = [this](i32 command) { DoGameMenuCommand(command); };
    menu.menuWanted = [this] { OnGameMenuShown(); };
    menu.menuOpening = [this] { OnGameMenuHidden(); };
    return menu;
}

}  // namespace vosk
