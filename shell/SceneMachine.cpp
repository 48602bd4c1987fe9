#include "shell/SceneMachine.h"

#include <exception>

#include "core/MessageBox.h"

namespace vosk {

namespace {

void ShowExceptionBox(const std::string& text) {
    ShowMessageBox(text, "exception!", kMbOk);
}

}  // namespace

SceneMachine::SceneMachine() : reporter_(ShowExceptionBox) {}

SceneMachine::~SceneMachine() {
    DeleteAll();
}

bool SceneMachine::SetPendingScene(std::unique_ptr<Scene> scene) {
    if (!scene || next_) return false;
    next_ = std::move(scene);
    return true;
}

void SceneMachine::ReplacePendingScene(std::unique_ptr<Scene> scene) {
    next_ = std::move(scene);
}

bool SceneMachine::OpenPanel(std::unique_ptr<SystemPanel> panel) {
    if (!panel || panel_) return false;
    panel_ = std::move(panel);
    if (current_) current_->OnPanelOpened();
    return true;
}

void SceneMachine::ClosePanel() {
    // The panel goes first: a save or load it hands over on closing is done by then, so the
    // scene resumes its sounds from the state that is now current.
    panel_.reset();
    if (current_) current_->OnPanelClosed();
}

bool SceneMachine::RunFrame() {
    try {
        return Step();
    } catch (const std::exception& e) {
        ReportFault(std::string("exception: ") + e.what() + "\n");
    } catch (...) {
        ReportFault("exception: unknown\n");
    }
    return false;
}

bool SceneMachine::Step() {
    const bool result = current_ ? current_->Update() : false;
    if (panel_) {
        panel_->Update();
        if (panel_->IsFinished()) ClosePanel();
    }
    if (!next_ && !stashed_) return result;
    if (current_) {
        if (!current_->Finish()) return true;
        current_.reset();
    }
    if (stashed_) {
        current_ = std::move(stashed_);
        current_->Resume();
    } else if (next_ && next_->Start()) {
        current_ = std::move(next_);
    }
    return true;
}

void SceneMachine::ReportFault(const std::string& what) {
    if (reporter_) reporter_(what);
}

void SceneMachine::FinishCurrent() {
    if (current_) current_->Finish();
}

void SceneMachine::DeleteStashedAndCurrent() {
    stashed_.reset();
    current_.reset();
}

void SceneMachine::DeleteAll() {
    if (panel_) ClosePanel();
    next_.reset();
    stashed_.reset();
    current_.reset();
}

ImageSurface* SceneMachine::FindCharacterSurface(i32 /*serial*/) {
    // No scene keeps a character-layer collection of its own; the layer then draws its own
    // picture.
    return nullptr;
}

void SceneMachine::OnPresent() {
    if (current_) current_->OnPresent();
}

}  // namespace vosk
