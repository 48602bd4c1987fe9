#pragma once
// How the shell makes the scenes and panels it switches to without knowing their classes: the
// program registers one maker per kind before start-up (app/SceneRegistry.cpp), and start-up,
// the window's return-to-menu command and the panel commands ask for a new one by kind. A kind
// without a maker gives null, which every caller treats as "nothing to switch to".
#include <functional>
#include <memory>

#include "shell/Scene.h"
#include "shell/SystemPanel.h"

namespace vosk {

// The scenes the shell itself switches to: the first scene and the menus the return-to-menu
// command goes back to.
enum class SceneKind {
    kMainMenu,       // the title menu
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

// Open the save/load panel in load or save mode, or the configuration panel, over the current
// scene; false (nothing made) while a panel is open or when the panel does not exist yet.
[[nodiscard]] bool OpenLoadPanel();
[[nodiscard]] bool OpenSavePanel();
[[nodiscard]] bool OpenConfigPanel();

}  // namespace vosk
