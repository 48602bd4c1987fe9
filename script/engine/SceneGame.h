#pragma once
// The scene in which the story plays. It builds the script engine when it starts, runs the
// engine's frame step, hands it input and the window's commands, and when the script has ended
// goes back to the menu the story came from (the scene-replay menu, the extras, the added
// edition's menu or the title). It also keeps the finder counter: the elapsed play time in hours,
// minutes and seconds with a battery that empties, drawn onto the stage picture "finder.png"
// while the script shows it; at 9:59:59 the game goes back to the title.
#include <memory>
#include <string>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/pictures/ImageSurface.h"
#include "script/engine/EngineEnvironment.h"
#include "shell/Scene.h"
#include "ui/GUIManager.h"

namespace vosk {

class ScriptEngine;

class SceneGame : public Scene {
  public:
    static constexpr const char* kDefaultStartScript = "test.sc";
    static constexpr i32 kCounterLimit = 35999;  // 9:59:59
    // The frame picture the counter is drawn on.
    static constexpr const char* kCounterPicture = "finder.png";
    // Quick saves cycle through the save numbers 1 to 9.
    static constexpr int kQuickSaveSlots = 9;

    // On the process's own services.
    SceneGame();
    explicit SceneGame(EngineEnvironment env);
    ~SceneGame() override;

    [[nodiscard]] bool Start() override;
    bool Update() override;
    bool Finish() override { return true; }
    void Stop() override;
    const char* GetTypeName() const override { return "SceneGame"; }

    void OnWheel(int x, int y, int delta) override;
    void OnMouse(int x, int y, int state, int move) override;
    bool OnMiddleClick() override;
    bool OnRightClick() override;
    void Interrupt() override;
    bool OnKeyDown(int vk, i64 keyData) override;
    bool OnKeyUp(int vk, i64 keyData) override;
    void DoCommand(const std::string& name) override;
    void AppendContextMenu(PopupMenu& top, PopupMenu& game) override;
    void StoreState(ScriptEngineContext& record) override;
    void RestoreState(ScriptEngineContext& record) override;
    void OnVariableValue(Variable& store, const std::string& name, int value) override;
    void OnVariableChanged(Variable& store, const std::string& name,
                           const std::string& text) override;
    bool AllowScreenSaver() override;
    ShownLineInfo ShownLine() const override;
    void OnVoiceFinished(int channel) override;
    void UpdateStage() override;
    void OnPanelOpened() override;
    void OnPanelClosed() override;
    void BeginFrameCapture() override;
    void EndFrameCapture() override;
    // Accepted settings reach the running game: the message font and shadow, the play-mode
    // button's look, the music's volume.
    void OnConfigChanged(int screenMode) override;
    void ApplyVolumes() override;
    bool GetSaveFileNames(int number, std::string& savePath, std::string& thumbPath) override;
    [[nodiscard]] bool SaveGameWithThumbnail(const std::string& savePath,
                                             const std::string& thumbPath,
                                             const std::string& comment, int backlogLimit) override;
    [[nodiscard]] bool SaveGame(const std::string& savePath, const std::string& thumbPath,
                                const std::string& comment, ImageSurface* thumbnail,
                                int backlogLimit) override;
    [[nodiscard]] bool LoadGame(const std::string& savePath) override;
    std::string LoadError() const override;
    GUIManager* GetGUIManager() override { return &gui_; }

    ScriptEngine* GetEngine() const { return engine_.get(); }
    // Draws the counter onto `target`: the battery (when its level changed) and h:mm:ss;
    // `battery` and `digits` receive the changed rectangles (empty when nothing changed).
    void DrawCounter(ImageSurface& target, i32 seconds, Rect& battery, Rect& digits);
    // The battery picture of a counter value, 1 (full) to 4 (empty).
    static i32 BatteryLevel(i32 seconds);

  private:
    // The picture the counter is drawn on, or null when the stage shows none.
    ImageSurface* FindCounterImage() const;
    void UpdateCounter();
    // The counter runs while the game variable holds it, and always for a shown past state.
    bool CounterRuns(const ScriptEngineContext* past) const;
    // Draws changed seconds onto the frame picture; false when the counter does not run or the
    // frame shows no picture for it.
    bool ShowCounter(i32 seconds, const ScriptEngineContext* past);
    // The counter's end: the title menu becomes the pending scene unless another one is.
    void ReturnToTitle();
    void ReturnToMenu();
    bool IsBacklogShown() const;
    bool MoviePlaying() const;
    // Saves with the picture that `write` puts into a given file (none when `write` is empty);
    // a picture that cannot be written fails the save, with a line in the log.
    bool SaveWithPicture(const std::string& savePath, const std::string& thumbPath,
                         const std::string& comment, int backlogLimit,
                         const std::function<bool(const std::string& file)>& write);

    EngineEnvironment env_;
    GUIManager gui_;
    std::unique_ptr<ScriptEngine> engine_;
    int mouseState_ = 0;
    i32 shownSeconds_ = -1;
    i32 batteryLevel_ = 0;
    std::unique_ptr<ImageSurface> digitStrip_;
};

}  // namespace vosk
