#pragma once
// The scene machine: the running scene, a pending next scene, a stashed scene to resume, and
// the open system panel. It owns all four and deletes what it drops. A scene asks for a switch by
// storing a new scene as the pending one (SetPendingScene), which it does only while that slot is
// empty; the frame step then asks the current scene to finish leaving and the pending one to
// finish starting, each over as many frames as they need.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "graphics/layers/SceneHooks.h"
#include "shell/Scene.h"
#include "shell/SystemPanel.h"

namespace vosk {

class SceneMachine : public SceneHooks {
  public:
    // How a frame that threw is reported: the text of the box captioned "exception!".
    using FaultReporter = std::function<void(const std::string& text)>;

    SceneMachine();
    ~SceneMachine() override;
    SceneMachine(const SceneMachine&) = delete;
    SceneMachine& operator=(const SceneMachine&) = delete;

    Scene* Current() const { return current_.get(); }
    Scene* Pending() const { return next_.get(); }
    Scene* Stashed() const { return stashed_.get(); }
    SystemPanel* Panel() const { return panel_.get(); }
    bool HasPending() const { return next_ != nullptr; }

    // Stores the scene as the pending one when that slot is empty; false (and the scene
    // deleted) when a switch is already pending or the scene is null.
    bool SetPendingScene(std::unique_ptr<Scene> scene);
    // Replaces whatever is pending (start-up; the return-to-menu command checks first).
    void ReplacePendingScene(std::unique_ptr<Scene> scene);
    void SetStashedScene(std::unique_ptr<Scene> scene) { stashed_ = std::move(scene); }
    // Opens the panel when none is open, telling the current scene; false (and the panel
    // deleted) otherwise.
    [[nodiscard]] bool OpenPanel(std::unique_ptr<SystemPanel> panel);

    // One step: the current scene's Update, the open panel's Update, and the switch to a
    // pending scene. False ends the main loop: the current scene's Update answered false with no
    // switch pending, there is no scene at all, or a frame threw (its box is shown first, and
    // the program then shuts down in order instead of running on in an unknown state).
    bool RunFrame();

    // The exit routine's part: Finish once on the current scene (result not used).
    void FinishCurrent();
    // Deletes the stashed and the current scene.
    void DeleteStashedAndCurrent();
    // Deletes the open panel and the pending, stashed and current scenes, in that order.
    void DeleteAll();

    void SetFaultReporter(FaultReporter reporter) { reporter_ = std::move(reporter); }

    // SceneHooks for the picture code.
    bool HasCurrentScene() const override { return current_ != nullptr; }
    ImageSurface* FindCharacterSurface(i32 serial) override;
    void OnPresent() override;

  private:
    bool Step();
    // Deletes the open panel and tells the current scene it has gone.
    void ClosePanel();
    void ReportFault(const std::string& what);

    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> next_;
    std::unique_ptr<Scene> stashed_;
    std::unique_ptr<SystemPanel> panel_;
    FaultReporter reporter_;
};

}  // namespace vosk
