#pragma once
// The base of every screen the main loop runs: the title menu, the galleries, the load and
// configuration scenes and the game scene. The scene machine (shell/SceneMachine.h) asks a
// pending scene to Start, runs the current one's Update once per frame, asks it to Finish before
// it switches, and deletes it. The window procedure hands it input and the popup menu's commands.
//
// Every operation has a default that does nothing (or answers the neutral result shown), so a
// scene overrides only what it uses.
#include <string>

#include "core/Types.h"
#include "input/GUIHandler.h"

namespace vosk {

class GUIManager;
class ImageSurface;
class PopupMenu;
class ScriptEngineContext;
class Variable;
class CCharLayerManager;

class Scene : public GUIHandler {
  public:
    // Constructed as started, as Start would leave it.
    Scene() = default;
    // Runs Cleanup when the scene is still started.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Widget events of the scene's widget manager.
    void OnButtonEnter(const std::string&) override {}
    void OnButtonLeave(const std::string&) override {}
    void OnButton(const std::string&) override {}
    void OnButtonValue(const std::string&, int) override {}

    virtual void OnPointer(int, int, int) {}
    // The mouse wheel at (x, y) in window coordinates; delta is +120 per notch up, -120 down.
    virtual void OnWheel(int /*x*/, int /*y*/, int /*delta*/) {}
    // Mouse input in game coordinates. state: 0 button up, 1 down (or captured while moving),
    // 2 double click; move: 1 for a pointer move, 0 for a button change.
    virtual void OnMouse(int /*x*/, int /*y*/, int /*state*/, int /*move*/) {}
    // Answer true when the click was taken.
    virtual bool OnMiddleClick() { return false; }
    // Answer true when the click was taken; a declined one goes on to the open panel and then
    // to the window's popup menu.
    virtual bool OnRightClick() { return false; }
    virtual void Interrupt() {}
    // Virtual-key codes (platform/VirtualKeys.h); keyData carries the repeat count and flags.
    virtual bool OnKeyDown(int /*vk*/, i64 /*keyData*/) { return true; }
    virtual bool OnKeyUp(int /*vk*/, i64 /*keyData*/) { return true; }
    // After the configuration panel accepted changed settings; ApplyVolumes follows.
    virtual void OnConfigChanged(int /*screenMode*/) {}
    virtual void ApplyVolumes() {}

    // The per-frame step of the current scene; false ends the program unless a switch is
    // pending.
    virtual bool Update() { return false; }
    // Asked every frame while the scene is pending, until it answers true.
    [[nodiscard]] virtual bool Start() {
        started_ = true;
        return true;
    }
    // Asked every frame while another scene is pending, until it answers true; once at exit.
    virtual bool Finish() { return true; }
    virtual void Cleanup() {}
    virtual void Stop();
    // A scene put aside and taken up again instead of starting the pending one.
    virtual bool Resume() { return true; }

    // Saved games: full path of the data file, full path of the thumbnail, the player's comment,
    // the thumbnail (not owned; may be null), the number of newest backlog entries to keep (-1
    // all).
    [[nodiscard]] virtual bool SaveGame(const std::string& /*savePath*/,
                                        const std::string& /*thumbPath*/,
                                        const std::string& /*comment*/, ImageSurface* /*thumbnail*/,
                                        int /*backlogLimit*/) {
        return true;
    }
    [[nodiscard]] virtual bool LoadGame(const std::string& /*savePath*/) { return true; }
    // Why the last LoadGame failed, in words for the player; empty when the scene cannot say.
    virtual std::string LoadError() const { return {}; }
    virtual bool GetSaveFileNames(int /*number*/, std::string& /*savePath*/,
                                  std::string& /*thumbPath*/) {
        return true;
    }
    [[nodiscard]] virtual bool SaveGameWithThumbnail(const std::string& /*savePath*/,
                                                     const std::string& /*thumbPath*/,
                                                     const std::string& /*comment*/,
                                                     int /*backlogLimit*/) {
        return true;
    }
    virtual bool AcceptsValue(int) { return false; }

    // Hooks of the script engine.
    virtual void OnStageImage(ImageSurface*, ImageSurface*, int, int) {}
    virtual void OnCutinHidden() {}
    virtual void OnCutinShown() {}
    virtual void OnExec(const std::string& /*name*/, const std::string& /*arguments*/) {}
    virtual void UpdateStage() {}
    virtual void RestoreState(ScriptEngineContext&) {}
    virtual void StoreState(ScriptEngineContext&) {}
    virtual bool QueryStatementFlag() { return false; }
    // The scene's character layers; no scene has a collection of its own.
    virtual CCharLayerManager* GetStageLayers() { return nullptr; }

    // Change notices of the variable stores.
    virtual void OnVariableValue(Variable&, const std::string& /*name*/, int /*value*/) {}
    virtual void OnVariableChanged(Variable&, const std::string& /*name*/,
                                   const std::string& /*text*/) {}
    virtual void OnVariableRemoved(Variable&, const std::string& /*name*/) {}

    virtual bool QueryReady() { return true; }
    // Where the story's line stands for a reader: still typing (a click shows it whole), or whole
    // with the next click going on and nothing else waiting for one. Runs without a person read
    // the story by it.
    enum class LineState { kNone, kTyping, kWhole };
    struct ShownLineInfo {
        LineState state = LineState::kNone;
        int id = -1;  // the line's number in its script
    };
    virtual ShownLineInfo ShownLine() const { return {}; }
    virtual const char* GetTypeName() const { return "scene"; }
    // The window became active (true) or inactive.
    virtual void OnActivate(bool /*active*/) {}
    // Called by a system panel when it opens over the scene and when it is destroyed.
    virtual void OnPanelOpened() {}
    virtual void OnPanelClosed() {}
    // Bracket a capture of the composed screen (a saved game's thumbnail): the scene leaves what
    // only passes over the picture, such as its screen effect, out of it. Use FrameCaptureScope.
    virtual void BeginFrameCapture() {}
    virtual void EndFrameCapture() {}
    // The scene's widget manager, or null while the scene keeps none.
    virtual GUIManager* GetGUIManager() { return nullptr; }
    // Adds the scene's entries to the window's popup menu: `top` is the menu itself, `game` its
    // "Game" submenu.
    virtual void AppendContextMenu(PopupMenu& /*top*/, PopupMenu& /*game*/) {}
    // A command of the popup menu or the accelerators, by name ("save", "qsave", "load",
    // "config", "auto", "skip", "hideMessage"); a null text does nothing.
    void Command(const char* text) {
        if (text) DoCommand(text);
    }
    virtual void DoCommand(const std::string& /*name*/) {}
    // True exactly when the settings' screen mode is window mode; false blocks the screen saver.
    virtual bool AllowScreenSaver();
    // Passes the value to the open system panel, when one is open.
    virtual void NotifyPanel(int value);
    // A voice channel (0 to 9) finished playing.
    virtual void OnVoiceFinished(int /*channel*/) {}
    virtual bool QueryPair(int, int) { return false; }
    // After each frame is put on the screen.
    virtual void OnPresent() {}
    virtual bool QueryAllowed() { return true; }
    virtual int LookupValue(int, int, int) { return -1; }

    bool IsStarted() const { return started_; }

  protected:
    bool started_ = true;
};

// Begins a frame capture of a scene (none: nothing) and ends it when it goes.
class FrameCaptureScope {
  public:
    explicit FrameCaptureScope(Scene* scene) : scene_(scene) {
        if (scene_) scene_->BeginFrameCapture();
    }
    ~FrameCaptureScope() {
        if (scene_) scene_->EndFrameCapture();
    }
    FrameCaptureScope(const FrameCaptureScope&) = delete;
    FrameCaptureScope& operator=(const FrameCaptureScope&) = delete;

  private:
    Scene* scene_;
};

}  // namespace vosk
