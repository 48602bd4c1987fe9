#pragma once
// The two scenes that show a system panel while no game runs. SceneLoadGame hosts the load panel
// for the title and the added edition's menu: once a save is chosen it starts a game scene on
// it, otherwise (or when the save will not load) it goes back to the menu it came from.
// SceneConfig hosts the configuration panel and goes back to the title. Neither draws anything:
// the panel covers the screen.
#include <functional>
#include <memory>
#include <string>

#include "shell/Scene.h"
#include "shell/SystemPanel.h"

namespace vosk {

class Variable;

// What the two scenes reach outside themselves; the process's own by default.
struct PanelSceneEnvironment {
    Variable* gameStore = nullptr;
    std::function<bool()> isPanelOpen;
    std::function<bool(std::unique_ptr<SystemPanel>)> openPanel;
    std::function<std::unique_ptr<SystemPanel>()> makeLoadPanel;
    std::function<std::unique_ptr<SystemPanel>()> makeConfigPanel;
    std::function<bool()> hasPendingScene;
    std::function<bool(std::unique_ptr<Scene>)> setPendingScene;
    // A new game scene, the title and the added edition's menu.
    std::function<std::unique_ptr<Scene>()> makeGame;
    std::function<std::unique_ptr<Scene>(bool appendMenu)> makeMenu;
    // Tells the player that the chosen save could not be loaded.
    std::function<void(const std::string& text)> reportFailure;
};
PanelSceneEnvironment ProcessPanelSceneEnvironment();

// Sets the game variable "AppendPlaying" to 1 (true) or removes it (false); whether it read
// non-zero before. The save names follow it: "voskOL%04d" while it is set.
bool SetAppendPlaying(Variable& store, bool flag);

class SceneLoadGame : public Scene {
  public:
    explicit SceneLoadGame(bool fromAppendMenu);
    SceneLoadGame(bool fromAppendMenu, PanelSceneEnvironment env);

    [[nodiscard]] bool Start() override;
    bool Update() override;
    // The load panel hands over the chosen save as it closes.
    [[nodiscard]] bool LoadGame(const std::string& savePath) override;
    // The variable stores tell the current scene, which this one still is while the game it
    // starts loads: their notices go on to that game.
    void OnVariableChanged(Variable& store, const std::string& name,
                           const std::string& text) override;
    void OnVariableRemoved(Variable& store, const std::string& name) override;
    const char* GetTypeName() const override { return "SceneLoadGame"; }

  private:
    // Starts a game scene and loads the save into it; the game, or null when it did not load.
    std::unique_ptr<Scene> StartGame(const std::string& path);

    PanelSceneEnvironment env_;
    Scene* loading_ = nullptr;  // the game being started and loaded, while it is
    bool fromAppendMenu_;
    bool wasAppendPlaying_ = false;
    bool restore_ = true;
    std::string chosen_;
};

class SceneConfig : public Scene {
  public:
    SceneConfig();
    explicit SceneConfig(PanelSceneEnvironment env);

    [[nodiscard]] bool Start() override;
    bool Update() override;
    const char* GetTypeName() const override { return "SceneConfig"; }

  private:
    PanelSceneEnvironment env_;
};

}  // namespace vosk
