#pragma once
// A game scene as far as saving goes: it names saves in the test's folder and saves through the
// engine, as the game scene does, so the engine's quick and automatic saves reach a file.
#include <memory>
#include <string>
#include <vector>

#include "script/engine/ScriptEngine.h"
#include "shell/Scene.h"
#include "storystate/SavedGameFile.h"

namespace vosk::test {

class SlotScene : public Scene {
  public:
    SlotScene(const std::string& folder, std::unique_ptr<ScriptEngine>& engine)
        : folder_(folder), engine_(engine) {}
    // The file a quick or automatic save of the number goes to.
    std::string SavePath(int number) const {
        return folder_ + "/vosk" + std::to_string(number) + ".sav";
    }
    bool GetSaveFileNames(int number, std::string& savePath, std::string& thumbPath) override {
        savePath = SavePath(number);
        thumbPath = folder_ + "/vosk" + std::to_string(number) + ".png";
        return true;
    }
    bool SaveGameWithThumbnail(const std::string& savePath, const std::string&,
                               const std::string& comment, int backlogLimit) override {
        comments.push_back(comment);
        return !failSaves && engine_->SaveGame(savePath, kSaveTag, comment, backlogLimit);
    }
    std::vector<std::string> comments;
    bool failSaves = false;

  private:
    std::string folder_;
    std::unique_ptr<ScriptEngine>& engine_;
};

}  // namespace vosk::test
