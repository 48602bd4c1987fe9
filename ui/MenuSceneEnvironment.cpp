#include "ui/MenuSceneEnvironment.h"

#include "core/TickClock.h"
#include "graphics/layers/CLayerManager.h"
#include "script/engine/Variable.h"
#include "shell/ParametersAccess.h"
#include "shell/SceneMachine.h"
#include "sound/SoundChannelTable.h"
#include "ui/StartScriptName.h"

namespace vosk {

void HideEffectLayers(CLayerManager& layers) {
    const CLayerManager::LayerList listed = layers.Layers();
    for (LayerEntry* layer : listed) {
        if (layer->priority == kEffectLayerPriority) layers.SetVisible(layer, false);
    }
}

MenuSceneEnvironment ProcessMenuEnvironment() {
    MenuSceneEnvironment env;
    env.layers = &GetLayerManager();
    env.fadeTicks = &GetTickClock().effectTicks;
    env.systemVariables = &g_SystemVariables;
    env.parameters = GetParameters();
    env.startScriptName = &gStartScriptName;
    env.hasPendingScene = [] { return HasPendingScene(); };
    env.setPendingScene = [](std::unique_ptr<Scene> scene) {
        return SetPendingScene(std::move(scene));
    };
    env.makeScene = [](MenuTarget target) { return MakeMenuTargetScene(target); };
    env.isChannelOccupied = [](int channel) {
        return GlobalSoundChannels().Player(channel) != nullptr;
    };
    env.fadeOutChannel = [](int channel, i32 step, i32 interval) {
        if (CVorbisPlayer* player = GlobalSoundChannels().Player(channel))
            player->FadeOut(step, interval);
    };
    env.hideEffectLayer = [] { HideEffectLayers(GetLayerManager()); };
    return env;
}

}  // namespace vosk
