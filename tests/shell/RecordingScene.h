#pragma once
// A scene and a panel for the shell's tests: every call is written to a shared log, and the
// answers are set by the test.
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/Scene.h"
#include "shell/SystemPanel.h"

namespace vosk::test {

using CallLog = std::vector<std::string>;

class RecordingScene : public Scene {
  public:
    // log may be null, in which case nothing is recorded.
    RecordingScene(CallLog* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~RecordingScene() override { Note("delete"); }

    bool Update() override {
        Note("update");
        // The note is written before the throw, so the log shows the frame that failed.
        if (throwOnUpdate) throw std::runtime_error("frame fault");
        return updateResult;
    }
    bool Start() override {
        Note("start");
        // With startRefusals = 2, two calls answer false and the third defers to Scene::Start.
        if (startRefusals > 0) {
            --startRefusals;
            return false;
        }
        return Scene::Start();
    }
    bool Finish() override {
        Note("finish");
        if (finishRefusals > 0) {
            --finishRefusals;
            return false;
        }
        return true;
    }
    bool Resume() override {
        Note("resume");
        return true;
    }
    void OnMouse(int x, int y, int state, int move) override {
        Note("mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(state) +
             " " + std::to_string(move));
    }
    bool OnKeyDown(int vk, i64) override {
        Note("keydown " + std::to_string(vk));
        return true;
    }
    bool OnKeyUp(int vk, i64) override {
        Note("keyup " + std::to_string(vk));
        return true;
    }
    bool OnRightClick() override {
        Note("rightclick");
        return takeRightClick;
    }
    bool OnMiddleClick() override {
        Note("middleclick");
        return true;
    }
    void OnWheel(int x, int y, int delta) override {
        Note("wheel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(delta));
    }
    void DoCommand(const std::string& name) override { Note("command " + name); }
    void OnActivate(bool active) override { Note(active ? "active" : "inactive"); }
    void OnPresent() override { Note("present"); }
    // Panel notices are recorded only when notePanels is set, which keeps them out of logs in
    // tests about other calls.
    void OnPanelOpened() override {
        if (notePanels) Note("panel opened");
    }
    void OnPanelClosed() override {
        if (notePanels) Note("panel closed");
    }

    bool updateResult = true;
    bool throwOnUpdate = false;
    bool takeRightClick = false;
    bool notePanels = false;
    int startRefusals = 0;
    int finishRefusals = 0;

  private:
    void Note(const std::string& what) {
        if (log_) log_->push_back(name_ + " " + what);
    }
    CallLog* log_;
    std::string name_;
};

class RecordingPanel : public SystemPanel {
  public:
    // The log must not be null: the destructor and each hook except IsFinished write to it without
    // a check.
    explicit RecordingPanel(CallLog* log) : log_(log) {}
    ~RecordingPanel() override { log_->push_back("panel delete"); }
    bool OnMouse(int x, int y, int state, int move) override {
        log_->push_back("panel mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(state) + " " + std::to_string(move));
        return takeMouse;
    }
    bool OnRightClick() override {
        log_->push_back("panel rightclick");
        return takeRightClick;
    }
    bool OnKey(int vk, i64) override {
        log_->push_back("panel key " + std::to_string(vk));
        return takeKeys;
    }
    void Update() override { log_->push_back("panel update"); }
    // Not recorded, so repeated polling of whether the panel is done adds nothing to the log.
    bool IsFinished() override { return finished; }
    void OnNotify(int value) override { log_->push_back("panel notify " + std::to_string(value)); }

    bool takeMouse = false;
    bool takeRightClick = false;
    bool takeKeys = false;
    bool finished = false;

  private:
    CallLog* log_;
};

}  // namespace vosk::test
