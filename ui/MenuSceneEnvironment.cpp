/*
 * Binds each field of a menu environment to the process's objects and hides the screen effects'
 * layer. The layer manager, effect counter, system variables, start-script name and settings
 * pointer are read once, when the environment is built. Every function field looks up the
 * application, sound channel table or layer manager again on each call. A settings object
 * installed later is therefore not seen through `parameters`, while the scene slot and channels
 * always are.
 */
#include "ui/MenuSceneEnvironment.h"

#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "shell/AppGlobals.h"
#include "shell/Application.h"
#include "shell/SceneMachine.h"
#include "shell/SystemParameters.h"
#include "sound/SoundChannelTable.h"

namespace vosk {

// The listed layers are copied before the loop, and every layer at the effect priority is hidden,
// not only the first.
void HideEffectLayers(CLayerManager& layers) {
    const CLayerManager::LayerList listed = layers.Layers();
    for (LayerEntry* layer : listed) {
        if (layer->priority == kEffectLayerPriority) layers.SetVisible(layer, false);
    }
}

MenuSceneEnvironment ProcessMenuEnvironment() {
    MenuSceneEnvironment env;
    env.layers = &GetLayerManager();
    env.fadeTicks = &GetEngineTicks().effectTicks;
    env.systemVariables = &GetSystemVariables();
    env.parameters = App().parameters;
    env.startScriptName = &App().startScriptName;
    env.hasPendingScene = [] { return App().scenes.HasPending(); };
    env.setPendingScene = [](std::unique_ptr<Scene> scene) {
        return App().scenes.SetPendingScene(std::move(scene));
    };
    env.makeScene = [](MenuTarget target) { return MakeMenuTargetScene(target); };
    // A channel counts as occupied only while the table holds a player for it; fading an empty
    // channel does nothing.
    env.isChannelOccupied = [](int channel) {
        return GetSoundChannels().Player(channel) != nullptr;
    };
    env.fadeOutChannel = [](int channel, i32 step, i32 interval) {
        if (CVorbisPlayer* player = GetSoundChannels().Player(channel))
            player->FadeOut(step, interval);
    };
    env.hideEffectLayer = [] { HideEffectLayers(GetLayerManager()); };
    env.showMessage = [](u32 stringId) { ShowStringTableMessage(stringId, kMbOk | kMbIconHand); };
    // Only the exit status is set here; ending the run is left to the caller's answer from Update.
    env.markNotInstalled = [] { App().shell.exitStatus = kExitGameNotInstalled; };
    return env;
}

}  // namespace vosk
