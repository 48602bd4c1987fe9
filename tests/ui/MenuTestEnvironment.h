#pragma once
// A menu scene's surroundings built by the test: its own layer manager and tick counter, a
// pending slot, scene makers that only say which entry asked, sound channels that record their
// fades, and a message box that records what it was asked to show.
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "shell/Scene.h"
#include "tests/ui/MenuArchive.h"
#include "ui/MenuSceneEnvironment.h"

namespace vosk::uitest {

// A scene that only says which menu entry made it.
class TargetScene : public Scene {
  public:
    explicit TargetScene(MenuTarget target) : target(target) {}
    MenuTarget target;
};

struct MenuTestEnvironment {
    MenuTestEnvironment() { layers.SetDirtyList(&dirty); }

    MenuSceneEnvironment Env() {
        MenuSceneEnvironment env;
        env.layers = &layers;
        env.fadeTicks = &ticks;
        env.startScriptName = &startScript;
        env.pictureSlot = MenuArchive::kSlot;
        env.hasPendingScene = [this] { return pending != nullptr; };
        env.setPendingScene = [this](std::unique_ptr<Scene> scene) {
            if (pending) return false;
            pending = std::move(scene);
            return true;
        };
        env.makeScene = [](MenuTarget target) -> std::unique_ptr<Scene> {
            return std::make_unique<TargetScene>(target);
        };
        env.isChannelOccupied = [this](int channel) { return occupied.count(channel) > 0; };
        env.fadeOutChannel = [this](int channel, i32, i32) { fadedChannels.push_back(channel); };
        env.hideEffectLayer = [this] { ++effectLayerHidden; };
        env.showMessage = [this](u32 id) { messages.push_back(id); };
        env.markNotInstalled = [this] { ++markedNotInstalled; };
        return env;
    }

    // The opening fade, run to its end.
    template <typename SceneType>
    void Open(SceneType& scene) {
        ticks = 0;
        // The first start only begins the fade: whether it is done yet is asked again below.
        (void)scene.Start();
        ticks = 26;
        ASSERT_TRUE(scene.Start());
    }
    template <typename SceneType>
    static void Click(SceneType& scene, i32 x, i32 y) {
        scene.OnMouse(x, y, 0, 1);
        scene.OnMouse(x, y, 1, 0);
        scene.OnMouse(x, y, 0, 0);
    }
    bool PendingIs(MenuTarget target) const {
        const auto* scene = dynamic_cast<const TargetScene*>(pending.get());
        return scene && scene->target == target;
    }

    MenuArchive archive;
    CLayerManager layers;
    DirtyRectList dirty;
    std::atomic<u32> ticks{0};
    std::string startScript;
    std::unique_ptr<Scene> pending;
    std::set<int> occupied;
    std::vector<int> fadedChannels;
    int effectLayerHidden = 0;
    std::vector<u32> messages;
    int markedNotInstalled = 0;  // the program ends as a game not installed whole
};

}  // namespace vosk::uitest
