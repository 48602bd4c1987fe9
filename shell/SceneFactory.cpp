/*
 * Keeps one maker per scene kind and per panel kind in two maps, and makes new scenes and panels
 * from them. The panel commands go through OpenPanel, which refuses while a panel is already open.
 */
#include "shell/SceneFactory.h"

#include <map>

#include "shell/AppGlobals.h"
#include "shell/SceneMachine.h"

namespace vosk {

namespace {

std::map<SceneKind, SceneMaker>& SceneMakers() {
    // The map is function-local static, so registering makers before start-up does not depend on
    // the order in which statics are initialised.
    static std::map<SceneKind, SceneMaker> makers;
    return makers;
}

std::map<PanelKind, PanelMaker>& PanelMakers() {
    static std::map<PanelKind, PanelMaker> makers;
    return makers;
}

}  // namespace

void RegisterSceneMaker(SceneKind kind, SceneMaker maker) {
    // Registering a kind again replaces its maker; an empty function removes the entry instead.
    if (maker) {
        SceneMakers()[kind] = std::move(maker);
    } else {
        SceneMakers().erase(kind);
    }
}

void RegisterPanelMaker(PanelKind kind, PanelMaker maker) {
    if (maker) {
        PanelMakers()[kind] = std::move(maker);
    } else {
        PanelMakers().erase(kind);
    }
}

bool HasSceneMaker(SceneKind kind) {
    return SceneMakers().count(kind) != 0;
}

std::unique_ptr<Scene> MakeScene(SceneKind kind) {
    const auto it = SceneMakers().find(kind);
    // A kind with no maker gives null without calling anything.
    return it != SceneMakers().end() ? it->second() : nullptr;
}

std::unique_ptr<SystemPanel> MakePanel(PanelKind kind) {
    const auto it = PanelMakers().find(kind);
    return it != PanelMakers().end() ? it->second() : nullptr;
}

namespace {

bool OpenPanel(PanelKind kind) {
    SceneMachine& machine = App().scenes;
    // This check runs before MakePanel, so no panel is built while one is open. machine.OpenPanel
    // also refuses null, so a kind with no maker gives false.
    if (machine.Panel()) return false;
    return machine.OpenPanel(MakePanel(kind));
}

}  // namespace

bool OpenLoadPanel() {
    return OpenPanel(PanelKind::kLoad);
}
bool OpenSavePanel() {
    return OpenPanel(PanelKind::kSave);
}
bool OpenConfigPanel() {
    return OpenPanel(PanelKind::kConfig);
}

}  // namespace vosk
