#pragma once
// Where the menu scenes find the scenes their entries lead to. The menus the shell itself
// returns to (title, extras, scene memories, added edition) come from the shell's scene makers
// (shell/SceneFactory.h); the others (the game scene, the load and configuration scenes) are
// registered here. A target without a maker yields no scene, so the entry that leads there does
// nothing (the menu stays where it is) until that screen exists.
#include <memory>

#include "shell/AppGlobals.h"
#include "shell/SceneFactory.h"

namespace vosk {

enum class MenuTarget {
    Title,          // the title menu
    Game,           // the game scene, starting App().startScriptName
    Load,           // the load scene
    AppendLoad,     // the load scene of the added edition (leaving it returns to that menu)
    Config,         // the configuration scene
    Memories,       // the extras menu
    Append,         // the added edition's menu
    Reminiscences,  // the scene-memory menu
    Gallery,        // the picture gallery, first list, first page
    Music,          // the music room
};

// For the targets the shell knows this registers with the shell. An empty maker removes the
// registration. Main thread only.
void RegisterMenuTargetMaker(MenuTarget target, SceneMaker maker);
// A new scene for the target, or null when nothing makes it yet.
std::unique_ptr<Scene> MakeMenuTargetScene(MenuTarget target);

}  // namespace vosk
