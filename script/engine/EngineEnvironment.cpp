/*
 * Builds the engine environment for the running process. Pointers to singletons, archive readers
 * and the keys and folders (copied as strings) are taken once, when this runs. The lambdas look up
 * App() state on every call, so later changes to scenes, input, services or movie hooks are seen.
 * The effect services get the engine's layer manager and log, the sys-archive picture loader and
 * draw interval. BindEffectSoundsAndPictures then adds their sounds, backgrounds and seen-picture
 * record. BindProcessTransition ties full-screen transitions to the process's transition pictures,
 * clock and render device.
 */
#include "script/engine/EngineEnvironment.h"

#include "core/ArchiveKeys.h"
#include "core/CrtRandom.h"
#include "core/DebugLog.h"
#include "core/NameSet.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/text/CNotifyMessage.h"
#include "platform/EventPump.h"
#include "script/engine/EffectBindings.h"
#include "script/statements/CommandBase.h"
#include "shell/AppGlobals.h"
#include "shell/ArchiveAccess.h"
#include "shell/JoystickInput.h"
#include "shell/MainWindow.h"
#include "shell/RenderSetup.h"
#include "shell/SaveFolder.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "shell/ShellState.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "stage/ScreenTransition.h"
#include "ui/SaveThumbnail.h"
#include "ui/SystemPanelEnvironment.h"

namespace vosk {

void BindProcessTransition(ScreenTransition& transition) {
    // The two transition work pictures, then the screen picture.
    transition.SetPictures(&App().render.transition[0], &App().render.transition[1], &App().render.screen);
    TransitionHost host;
    // Reads the atomic transition tick count at each call.
    host.ticks = [] { return GetEngineTicks().transitionTicks.load(); };
    host.drawInterval = [] {
        // 0 when no settings are installed.
        return App().parameters ? App().parameters->GetTransitionDrawInterval() : 0;
    };
    host.invalidateAll = [] { GetLayerManager().InvalidateAll(); };
    host.composeAndPresent = [] {
        // Both presenting hooks do nothing while no render device is installed. This one composes
        // the layers as well; present only shows the frame.
        if (RenderDevice* device = App().services.device) device->UpdateScreen();
    };
    host.present = [] {
        if (RenderDevice* device = App().services.device) device->PresentFrame();
    };
    // The generator is held through a shared_ptr, so the lambda stays copyable as std::function
    // requires. Every copy of the host then draws from one generator state.
    host.rand = [random = std::make_shared<CrtRandom>()] { return random->Next(); };
    transition.SetHost(std::move(host));
}

EngineEnvironment ProcessEngineEnvironment() {
    EngineEnvironment env;
    env.layers = &GetLayerManager();
    env.doubleBuffer = &GetLayerDoubleBuffer();
    env.ticks = &GetEngineTicks();
    // This is the settings pointer as it is now. Settings installed later are not picked up by
    // this environment.
    env.parameters = App().parameters;
    env.soundChannels = &GetSoundChannels();
    env.systemStore = &GetSystemVariables();
    env.gameStore = &GetGameVariables();
    env.scripts = App().archives.Get(kArchiveScr);
    env.scriptKey = App().archives.Keys().dataKeys[kScriptDataKey];
    env.saveFolder = App().folders.saveFolder;
    env.sounds = App().archives.Get(kArchiveSys);
    env.soundDevice = &GetSoundDevice();
    env.currentScene = [] { return App().scenes.Current(); };
    env.isPanelOpen = [] { return App().scenes.Panel() != nullptr; };
    env.isForeground = [] { return App().shell.active; };
    env.isKeyDown = [](int vk) {
        // False when no event pump is installed.
        return App().services.pump && App().services.pump->IsKeyDown(vk);
    };
    env.ctrlLatched = [] { return App().shell.ctrlAtActivation; };
    env.clearCtrlLatch = [] { App().shell.ctrlAtActivation = false; };
    env.joystickButtons = [] {
        // 0 when no joystick is installed.
        return App().services.joystick ? App().services.joystick->GetState() : 0u;
    };
    env.skipAidSeen = [] { return App().shell.skipAidSeen; };
    env.openPanel = [](int kind) {
        // Any kind other than 0 or 1 opens the configuration panel. For example, 5 opens
        // configuration.
        return kind == 0 ? OpenLoadPanel() : kind == 1 ? OpenSavePanel() : OpenConfigPanel();
    };
    env.errorBox = [](const std::string& text) { ShowScriptErrorBox(text); };
    env.reportFailure = ReportSaveLoadFailure;
    env.showNotice = [](const std::string& picture, i32 durationMs) {
        GetNotifyMessage().AddNoticeText(kArchiveSys, picture.c_str(), durationMs);
    };
    env.hasPendingScene = [] { return App().scenes.HasPending(); };
    env.setPendingScene = [](std::unique_ptr<Scene> scene) {
        return App().scenes.SetPendingScene(std::move(scene));
    };
    env.makeMenu = [](SceneKind kind) { return MakeScene(kind); };
    // Points into App(), so a name set later by the menus is seen when a new game starts.
    env.startScriptName = &App().startScriptName;
    env.saveSeenPictures = [] {
        NameSet& seen = GetSeenPictures();
        // Filled by Save only when writing fails. A failure is logged and does not stop the game.
        // An empty set is not written.
        std::string why;
        // Without a file name the set is not kept in a file this run.
        if (!seen.GetFileName().empty() && !seen.Names().empty() && !seen.Save(&why))
            WriteDebugLog("vosk: %s cannot be written (%s)\n", seen.GetFileName().c_str(),
                          why.c_str());
    };
    env.addSeenPicture = [](const std::string& name) { GetSeenPictures().AddFileName(name); };
    env.addSeenName = [](const std::string& name) { GetSeenPictures().Add(name); };
    env.log = [](const std::string& line) { WriteDebugLog("%s\n", line.c_str()); };
    env.movies = App().archives.Get(kArchiveMov);
    env.playMovie = [](FileReader* reader, const MovieRequest& request) {
        const MovieHooks& hooks = App().movieHooks;
        // False when no play hook is installed.
        return hooks.play && hooks.play(reader, request);
    };
    env.isMoviePlaying = [] { return IsMoviePlaying(); };
    env.stopMovie = [] { StopMovie(); };
    // Effects draw through the same layer manager as the engine.
    env.effects.layers = env.layers;
    env.effects.effectLayer = &App().render.effectLayer;
    env.effects.loadPicture = [](ImageSurface* surface, const std::string& name, bool alpha) {
        return LoadPictureFromArchive(surface, kArchiveSys, name, alpha);
    };
    env.effects.drawInterval = [] {
        const SystemParameters* parameters = App().parameters;
        return parameters ? parameters->GetEffectDrawInterval() : 0;
    };
    // Copies the function, so effect log lines go to the same debug log.
    env.effects.log = env.log;
    BindEffectSoundsAndPictures(env.effects);
    env.saveThumbnail = [](const std::string& path) {
        // The thumbnail is made from what the layer manager holds now. The result is false when
        // none could be made or writing failed.
        const std::unique_ptr<ImageSurface> thumbnail = MakeSaveThumbnail(GetLayerManager());
        return thumbnail && WriteSaveThumbnail(*thumbnail, path);
    };
    env.bindTransition = BindProcessTransition;
    return env;
}

}  // namespace vosk
