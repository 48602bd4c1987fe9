#pragma once
// The picture viewer: the pictures of one gallery group shown full screen one after another,
// each cross-faded in over the last, and a fade to "BLACK.png" at the end. A click (or Enter)
// shows the next picture, or completes a fade that is still running; after the last picture, or
// on a right click, the gallery page the viewer came from is built again. Pictures larger than
// the screen scroll with the wheel and the arrow keys.
//
// Each picture is a stage record drawn into the hidden layer of the screen-size pair of the
// layer double buffer; the fade's end swaps the pair so that the new picture is the one shown.
#include <memory>
#include <string>
#include <vector>

#include "shell/Scene.h"
#include "stage/ScreenTransition.h"
#include "ui/GalleryServices.h"
#include "ui/MenuSceneEnvironment.h"

namespace vosk {

class CLayerManager;
class StageRecord;

class SceneCGView : public Scene {
  public:
    static constexpr i32 kScreenPair = 4;
    static constexpr i32 kFadeSpeed = 50;
    static constexpr i32 kWheelStep = 50;
    static constexpr i32 kKeyStep = 200;
    static constexpr const char* kEndPicture = "BLACK.png";

    SceneCGView(MenuSceneEnvironment env, GalleryServices services, i32 list, i32 page,
                std::vector<std::string> names);
    // The shown picture is taken off the screen pair.
    ~SceneCGView() override;

    [[nodiscard]] bool Start() override;
    bool Finish() override;
    bool Update() override;
    void OnWheel(int x, int y, int delta) override;
    void OnMouse(int x, int y, int state, int move) override;
    bool OnRightClick() override;
    bool OnKeyUp(int vk, i64 keyData) override;
    const char* GetTypeName() const override { return "SceneCGView"; }

    bool IsChanging() const { return changing_; }
    i32 GetIndex() const { return index_; }
    i32 GetViewX() const { return viewX_; }
    i32 GetViewY() const { return viewY_; }
    i32 GetList() const { return list_; }
    i32 GetPage() const { return page_; }
    const std::vector<std::string>& Names() const { return names_; }
    // The name of the picture on screen (empty before the first one).
    std::string ShownName() const;
    const ScreenTransition& Transition() const { return transition_; }

  private:
    [[nodiscard]] bool Load(const std::string& name);
    // One step of the running fade; false once it has ended and the new picture is shown.
    bool StepTransition();
    // The next picture of the group that loads; back to the gallery when none is left.
    void Advance();
    void BackToGallery();
    void ScrollBy(i32 dx, i32 dy);
    CLayerManager& Layers() const;

    MenuSceneEnvironment env_;
    GalleryServices services_;
    ScreenTransition transition_;
    bool firstCall_ = true;
    bool changing_ = false;
    bool finishRequested_ = false;
    std::unique_ptr<StageRecord> current_;
    std::unique_ptr<StageRecord> next_;
    i32 viewX_ = 0;
    i32 viewY_ = 0;
    i32 list_;
    i32 page_;
    i32 index_ = -1;
    std::vector<std::string> names_;
};

}  // namespace vosk
