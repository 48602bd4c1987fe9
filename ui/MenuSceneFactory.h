#pragma once
// Where the menu scenes find the scenes they switch to. The screens arrive one by one: each
// registers a maker for its target, and a target without a maker yields no scene, so the menu
// entry that leads there does nothing (the menu stays where it is) until its screen exists.
#include <functional>
#include <memory>

namespace vosk {

class Scene;

enum class MenuTarget {
    Title,          // the title menu
    Game,           // the game scene, starting gStartScriptName
    Load,           // the load scene
    Config,         // the configuration scene
    Memories,       // the extras menu
    Append,         // the added edition's menu
    Reminiscences,  // the scene-memory menu
};

using SceneMaker = std::function<std::unique_ptr<Scene>()>;

// Replaces the target's maker; an empty maker removes it. Main thread only.
void RegisterSceneMaker(MenuTarget target, SceneMaker maker);
// A new scene for the target, or null when nothing makes it yet. The title makes itself.
std::unique_ptr<Scene> MakeMenuTargetScene(MenuTarget target);

}  // namespace vosk
