/*
 * Finds the scene maker for a menu target in one of two registries. Title, Memories, Append and
 * Reminiscences go to the shell's makers through their SceneKind. Every other target uses a map
 * local to this file. Registering and making take the same route, so a target's maker is always
 * looked up where it was stored.
 */
#include "ui/MenuSceneFactory.h"

#include <map>
#include <optional>

namespace vosk {
namespace {

std::optional<SceneKind> ShellKind(MenuTarget target) {
    switch (target) {
        case MenuTarget::Title:
            return SceneKind::kMainMenu;
        case MenuTarget::Memories:
            return SceneKind::kMemories;
        case MenuTarget::Append:
            return SceneKind::kAppendMenu;
        case MenuTarget::Reminiscences:
            return SceneKind::kReminiscences;
        default:
            return std::nullopt;
    }
}

// Built on first call, so the map exists whenever a registration or lookup runs.
std::map<MenuTarget, SceneMaker>& Makers() {
    static std::map<MenuTarget, SceneMaker> makers;
    return makers;
}

}  // namespace

// An empty maker erases a local entry rather than being stored, so a maker found in the map is
// never empty and can be called directly.
void RegisterMenuTargetMaker(MenuTarget target, SceneMaker maker) {
    if (const auto kind = ShellKind(target)) {
        RegisterSceneMaker(*kind, std::move(maker));
    } else if (maker) {
        Makers()[target] = std::move(maker);
    } else {
        Makers().erase(target);
    }
}

// Targets with no registered maker yield null, which the menus take as "stay here".
std::unique_ptr<Scene> MakeMenuTargetScene(MenuTarget target) {
    if (const auto kind = ShellKind(target)) return MakeScene(*kind);
    const auto found = Makers().find(target);
    return found != Makers().end() ? found->second() : nullptr;
}

}  // namespace vosk
