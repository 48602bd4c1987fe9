/*
 * Builds the default environment for the two panel-hosting scenes and runs SceneLoadGame and
 * SceneConfig on it. SceneLoadGame::Start sets the append flag and opens the load panel. The panel
 * hands the chosen path to LoadGame, which only records it. Once the panel has closed, Update puts
 * the flag back once and then, while no other scene is pending, starts the game through StartGame
 * and hands it over, or requests the menu. While StartGame runs, loading_ points at the new game
 * so that variable notices reach it. SceneConfig opens the configuration panel and requests the
 * title once the panel closes.
 */
#include "ui/SceneLoadGame.h"

#include "core/Variable.h"
#include "shell/AppGlobals.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "ui/MenuSceneFactory.h"
#include "ui/SaveSlots.h"
#include "ui/SystemPanelEnvironment.h"

namespace vosk {
namespace {

constexpr const char* kAppendPlaying = "AppendPlaying";

// Points a slot at a scene for as long as it lives.
class SceneSlotScope {
  public:
    // The slot is a reference, so it must outlive the scope; the destructor clears it to null also
    // when the scope is left by an exception.
    SceneSlotScope(Scene*& slot, Scene* scene) : slot_(slot) { slot_ = scene; }
    ~SceneSlotScope() { slot_ = nullptr; }
    SceneSlotScope(const SceneSlotScope&) = delete;
    SceneSlotScope& operator=(const SceneSlotScope&) = delete;

  private:
    Scene*& slot_;
};

}  // namespace

// Each member calls into App().scenes or the menu-target factory when it is invoked, not when the
// environment is built.
PanelSceneEnvironment ProcessPanelSceneEnvironment() {
    PanelSceneEnvironment env;
    env.gameStore = &GetGameVariables();
    env.isPanelOpen = [] { return App().scenes.Panel() != nullptr; };
    env.openPanel = [](std::unique_ptr<SystemPanel> panel) {
        return App().scenes.OpenPanel(std::move(panel));
    };
    env.makeLoadPanel = [] { return MakePanel(PanelKind::kLoad); };
    env.makeConfigPanel = [] { return MakePanel(PanelKind::kConfig); };
    env.hasPendingScene = [] { return App().scenes.HasPending(); };
    env.setPendingScene = [](std::unique_ptr<Scene> scene) {
        return App().scenes.SetPendingScene(std::move(scene));
    };
    env.makeGame = [] { return MakeMenuTargetScene(MenuTarget::Game); };
    env.makeMenu = [](bool appendMenu) {
        return MakeMenuTargetScene(appendMenu ? MenuTarget::Append : MenuTarget::Title);
    };
    env.reportFailure = ReportSaveLoadFailure;
    return env;
}

// The value is read before it is changed, so the caller learns the previous state.
bool SetAppendPlaying(Variable& store, bool flag) {
    const bool before = ReadsAppendPlaying(store);
    if (flag)
        store.SetInt(kAppendPlaying, 1);
    else
        store.Remove(kAppendPlaying, true);
    return before;
}

SceneLoadGame::SceneLoadGame(bool fromAppendMenu)
    : SceneLoadGame(fromAppendMenu, ProcessPanelSceneEnvironment()) {}

SceneLoadGame::SceneLoadGame(bool fromAppendMenu, PanelSceneEnvironment env)
    : env_(std::move(env)), fromAppendMenu_(fromAppendMenu) {
    // A null store reads as not set.
    wasAppendPlaying_ = env_.gameStore && ReadsAppendPlaying(*env_.gameStore);
}

bool SceneLoadGame::Start() {
    // The panel is opened only when none is open yet, and nothing opens at all if isPanelOpen is
    // unset; Start succeeds either way.
    if (env_.isPanelOpen && !env_.isPanelOpen()) {
        // The panel lists the added edition's saves exactly when it was opened from its menu.
        if (env_.gameStore) SetAppendPlaying(*env_.gameStore, fromAppendMenu_);
        if (env_.makeLoadPanel && env_.openPanel) env_.openPanel(env_.makeLoadPanel());
    }
    started_ = true;
    return true;
}

bool SceneLoadGame::LoadGame(const std::string& savePath) {
    chosen_ = savePath;
    return true;
}

bool SceneLoadGame::Update() {
    if (env_.isPanelOpen && env_.isPanelOpen()) return true;
    if (restore_) {
        restore_ = false;
        // The flag goes back to the value read at construction, once, and before any game is
        // started, so the loaded game sees the original flag.
        if (env_.gameStore) SetAppendPlaying(*env_.gameStore, wasAppendPlaying_);
    }
    // A scene that is already pending wins, and this scene waits until it is replaced.
    if (env_.hasPendingScene && env_.hasPendingScene()) return true;
    if (!chosen_.empty() && env_.makeGame && env_.setPendingScene) {
        // chosen_ is emptied so that a later Update does not load the same save again.
        const std::string path = std::move(chosen_);
        chosen_.clear();
        // If no game is made, or the pending slot refuses it, control falls through to the menu
        // request.
        if (std::unique_ptr<Scene> game = StartGame(path);
            game && env_.setPendingScene(std::move(game)))
            return true;
    }
    // This is also reached when the panel closed without a save being chosen.
    if (env_.makeMenu && env_.setPendingScene) env_.setPendingScene(env_.makeMenu(fromAppendMenu_));
    return true;
}

std::unique_ptr<Scene> SceneLoadGame::StartGame(const std::string& path) {
    std::unique_ptr<Scene> game = env_.makeGame();
    if (!game) return nullptr;
    bool started = false;
    bool loaded = false;
    {
        // loading_ is set only around Start and LoadGame and is null again before the game is
        // returned or destroyed.
        const SceneSlotScope loading(loading_, game.get());
        started = game->Start();
        loaded = started && game->LoadGame(path);
    }
    if (loaded) return game;
    // The menu comes back, and the player learns why the game did not start.
    if (started && env_.reportFailure) env_.reportFailure(LoadFailedText(path, game->LoadError()));
    return nullptr;
}

void SceneLoadGame::OnVariableChanged(Variable& store, const std::string& name,
                                      const std::string& text) {
    // Notices that arrive while no game is loading are dropped.
    if (loading_) loading_->OnVariableChanged(store, name, text);
}

void SceneLoadGame::OnVariableRemoved(Variable& store, const std::string& name) {
    if (loading_) loading_->OnVariableRemoved(store, name);
}

SceneConfig::SceneConfig() : SceneConfig(ProcessPanelSceneEnvironment()) {}

SceneConfig::SceneConfig(PanelSceneEnvironment env) : env_(std::move(env)) {}

bool SceneConfig::Start() {
    if (env_.isPanelOpen && !env_.isPanelOpen() && env_.makeConfigPanel && env_.openPanel)
        env_.openPanel(env_.makeConfigPanel());
    started_ = true;
    return true;
}

bool SceneConfig::Update() {
    if (env_.isPanelOpen && env_.isPanelOpen()) return true;
    if (env_.hasPendingScene && env_.hasPendingScene()) return true;
    // false selects the title rather than the added edition's menu.
    if (env_.makeMenu && env_.setPendingScene) env_.setPendingScene(env_.makeMenu(false));
    return true;
}

}  // namespace vosk
