#pragma once
// What the menu scenes use of the rest of the program, gathered so that a test can build a menu
// over its own layer manager, clock counter, variables and scene slot. ProcessMenuEnvironment
// reaches the process's own objects; in an environment built by hand a null pointer stands for
// the process's object (layer manager, fade counter, system variables, start-script name) and an
// empty function does nothing (answering false or null).
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/Types.h"
#include "ui/MenuSceneFactory.h"

namespace vosk {

class CLayerManager;
class Scene;
class SystemParameters;
class Variable;

struct MenuSceneEnvironment {
    // The compositor the menu's layers are listed in.
    CLayerManager* layers = nullptr;
    // The up-counter of 10 ms ticks the fades read and reset (the engine's effect counter).
    std::atomic<u32>* fadeTicks = nullptr;
    // The system variable store ("system.dat") that unlocks menu entries.
    const Variable* systemVariables = nullptr;
    // The settings; null: none (the menus then leave them alone).
    SystemParameters* parameters = nullptr;
    // Where the menus name the script a new game scene starts.
    std::string* startScriptName = nullptr;
    // The picture archive slot of interface pictures ("sys").
    int pictureSlot = 4;

    // The scene machine's pending slot.
    std::function<bool()> hasPendingScene;
    std::function<bool(std::unique_ptr<Scene>)> setPendingScene;
    // A new scene for a menu entry, null while that screen does not exist.
    std::function<std::unique_ptr<Scene>(MenuTarget)> makeScene;
    // The sound channels 0 to 9: whether one holds a player, and asking it to fade out by `step`
    // percent every `interval` ticks.
    std::function<bool(int channel)> isChannelOccupied;
    std::function<void(int channel, i32 step, i32 interval)> fadeOutChannel;
    // Hides the screen effects' shared layer.
    std::function<void()> hideEffectLayer;
    // Shows the string-table text of the id in a message box and waits for the answer.
    std::function<void(u32 stringId)> showMessage;
    // The run is ending because the game is not installed whole (the title's picture cannot be
    // read): the program's exit status says so, as for an archive that does not open.
    std::function<void()> markNotInstalled;
};

// Every field bound to the process: the global layer manager, the game clock, the variable
// stores, the settings installed by start-up, the scene machine, the registered scene makers,
// the sound channel table.
MenuSceneEnvironment ProcessMenuEnvironment();

// The screen effects' shared layer is listed at this priority.
inline constexpr i32 kEffectLayerPriority = 930000;
// Hides every listed layer of the effect priority.
void HideEffectLayers(CLayerManager& layers);

}  // namespace vosk
