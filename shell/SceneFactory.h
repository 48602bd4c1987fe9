#pragma once
// How the shell makes the scenes and panels it switches to without knowing their classes: the
// program registers one maker per kind at start (app/main.cpp), and the window's commands, the
// start-up and the scenes themselves ask for a new one by kind. A kind without a maker gives
// null, which every caller treats as "nothing to switch to".
#include <functional>
#include <memory>

#include "shell/Scene.h"
#include "shell/SystemPanel.h"

namespace vosk {

enum class SceneKind {
    kMainMenu,       // the title menu
    kGame,           // the game scene, starting g_StartScriptName
    kLoadGame,       // the load scene
    kConfig,         // the configuration scene
    kMemories,       // the extras menu
    kReminiscences,  // the scene-replay menu
    kAppendMenu,     // the added edition's menu
};

enum class PanelKind { kLoad, kSave, kConfig };

using SceneMaker = std::function<std::unique_ptr<Scene>()>;
using PanelMaker = std::function<std::unique_ptr<SystemPanel>()>;

// An empty maker removes the registration.
void RegisterSceneMaker(SceneKind kind, SceneMaker maker);
void RegisterPanelMaker(PanelKind kind, PanelMaker maker);
bool HasSceneMaker(SceneKind kind);
std::unique_ptr<Scene> MakeScene(SceneKind kind);
std::unique_ptr<SystemPanel> MakePanel(PanelKind kind);

}  // namespace vosk
