/*
 * Shared machinery of a menu screen. BuildPictures loads the picture and the hover picture and
 * lists the picture and overlay layers. AddButton or BindButton then hang buttons on the overlay,
 * and FinishBuild marks the scene ready. Start is called until it returns true while the picture
 * fades in, and Finish likewise while it fades out; phaseStart_ marks each phase's first call,
 * which restarts the shared fade clock. Leaving goes through RequestScene, which hands the
 * environment a new scene unless one is already pending.
 */
#include "ui/MenuScene.h"

#include <algorithm>

#include "core/StringTable.h"
#include "stage/EngineTicks.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "shell/AppGlobals.h"
#include "ui/CRect.h"
#include "ui/GUIComponent.h"

namespace vosk {

MenuScene::MenuScene(MenuSceneEnvironment env)
    : env_(std::move(env)),
      layers_(env_.layers ? env_.layers : &GetLayerManager()),
      fadeTicks_(env_.fadeTicks ? env_.fadeTicks : &GetEngineTicks().effectTicks) {}

MenuScene::~MenuScene() {
    layers_->RemoveLayer(&pictureLayer_);
    layers_->RemoveLayer(&overlayLayer_);
}

bool MenuScene::BuildPictures(const std::string& pictureName, const std::string& hoverName,
                              ImageSurface& hover) {
    // Without the main picture, nothing is listed.
    if (!LoadPictureFromArchive(&picture_, env_.pictureSlot, pictureName, true)) {
        picture_.Release();
        return false;
    }
    // A missing hover picture still yields a screen-size surface, so button images can be cut from
    // it.
    if (!LoadPictureFromArchive(&hover, env_.pictureSlot, hoverName, true)) {
        (void)hover.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
        hover.ResetFill();  // opaque red
    }
    ListLayers();
    return true;
}

void MenuScene::ListLayers() {
    (void)overlay_.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
    overlay_.Clear();
    pictureLayer_.AttachSurface(&picture_, true);
    pictureLayer_.priority = kPicturePriority;
    // The picture starts invisible; Start raises it to 255.
    pictureLayer_.opacity = 0;
    // Blended by its opacity, so that the fade shows what lies beneath.
    pictureLayer_.scaled = true;
    overlayLayer_.AttachSurface(&overlay_, true);
    overlayLayer_.priority = overlayPriority_;
    overlayLayer_.scaled = true;
    layers_->AddLayer(&pictureLayer_);
    layers_->AddLayer(&overlayLayer_);
    gui_.SetHandler(this);
}

void MenuScene::AddButton(GUIComponent& button, ImageSurface& image, const std::string& name,
                          const Rect& area, const ImageSurface& hover) {
    if (image.Create(area.Width(), area.Height(), 32)) {
        image.Clear();
        // The button shows its own area of the hover picture.
        Blit(&image, &hover, &area, 0, 0);
    }
    BindButton(button, &image, name, area);
}

void MenuScene::BindButton(GUIComponent& button, ImageSurface* image, const std::string& name,
                           const Rect& area) {
    button.SetLayer(layers_, &overlayLayer_);
    button.SetImages(nullptr, image, image);
    button.SetName(name);
    const CRect region(area.left, area.top, area.right, area.bottom);
    button.SetRegion(&region);
    // Appended, so buttons added earlier win where areas overlap.
    gui_.Insert(&button, false);
}

void MenuScene::FinishBuild() {
    gui_.SetOwner(layers_);
    gui_.RedrawAll();
    phaseStart_ = true;
    ready_ = true;
}

bool MenuScene::LeaveUnbuilt(bool toTitle) {
    // The message and the not-installed mark happen once per scene. The call returns true only for
    // a successful request of the title.
    if (!missingReported_) {
        missingReported_ = true;
        if (env_.showMessage) env_.showMessage(kStrArchiveMissing);
        if (!toTitle && env_.markNotInstalled) env_.markNotInstalled();
    }
    return toTitle && RequestScene(MenuTarget::Title);
}

bool MenuScene::RequestScene(MenuTarget target) {
    return RequestMadeScene([this, target]() -> std::unique_ptr<Scene> {
        return env_.makeScene ? env_.makeScene(target) : nullptr;
    });
}

bool MenuScene::RequestMadeScene(const std::function<std::unique_ptr<Scene>()>& make) {
    // A pending scene counts as success and make is not called, so the first request wins.
    if (env_.hasPendingScene && env_.hasPendingScene()) return true;
    std::unique_ptr<Scene> scene = make();
    if (!scene || !env_.setPendingScene) return false;
    return env_.setPendingScene(std::move(scene));
}

void MenuScene::QuietTheStage() {
    for (int channel = 0; channel < 10; ++channel) {
        if (env_.isChannelOccupied && env_.isChannelOccupied(channel) && env_.fadeOutChannel)
            env_.fadeOutChannel(channel, 1, 2);
    }
    if (env_.hideEffectLayer) env_.hideEffectLayer();
}

bool MenuScene::RequestGame(const std::string& script) {
    // The start script is left alone while another scene is pending.
    if (!env_.hasPendingScene || !env_.hasPendingScene()) {
        std::string* startScript = env_.startScriptName;
        (startScript ? *startScript : App().startScriptName) = script;
    }
    return RequestScene(MenuTarget::Game);
}

i32 MenuScene::FadeAlpha() const {
    const i64 ticks = static_cast<i32>(fadeTicks_->load());
    // Ten alpha steps per tick: 26 ticks reach the 255 cap.
    return static_cast<i32>(std::clamp<i64>(ticks * 10, 0, 255));
}

void MenuScene::SetPictureOpacity(i32 alpha) {
    // Skips the redraw when the opacity did not change.
    if (pictureLayer_.opacity == alpha) return;
    pictureLayer_.opacity = alpha;
    layers_->InvalidateLayer(&pictureLayer_, nullptr);
}

bool MenuScene::Start() {
    // A scene that could not be built has nothing to fade; its Update ends the program.
    if (!ready_) return true;
    // The first call only restarts the clock. Later calls raise the opacity until it is full, and
    // then the flag is set again for Finish.
    if (phaseStart_) {
        phaseStart_ = false;
        fadeTicks_->store(0);
        return false;
    }
    const i32 alpha = FadeAlpha();
    SetPictureOpacity(alpha);
    if (alpha < 255) return false;
    phaseStart_ = true;
    // A pointer event at the cursor with no button down lets the component under it take the hover
    // state.
    if (hoverAtOpen_) gui_.ClickAtCursor(false);
    return true;
}

bool MenuScene::FadeSoundDone() {
    if (fadeChannel_ < 0) return true;
    // A channel outside 0..9, or one no longer playing, ends the wait and is forgotten.
    if (fadeChannel_ > 9 || !env_.isChannelOccupied || !env_.isChannelOccupied(fadeChannel_)) {
        fadeChannel_ = -1;
        return true;
    }
    return false;
}

bool MenuScene::Finish() {
    if (!ready_) return true;
    if (phaseStart_) {
        // Whatever button shows hovered or pressed now stays in the fading picture.
        AlphaBlit(&picture_, &overlay_, nullptr, nullptr);
        if (layers_->IsVisible(&overlayLayer_)) {
            layers_->SetVisible(&overlayLayer_, false);
            layers_->SetChanged(true);
        }
        phaseStart_ = false;
        fadeTicks_->store(0);
        if (fadeChannel_ >= 0 && fadeChannel_ <= 9 && env_.isChannelOccupied &&
            env_.isChannelOccupied(fadeChannel_) && env_.fadeOutChannel)
            env_.fadeOutChannel(fadeChannel_, 2, 2);
        return false;
    }
    // Done only when the picture is fully transparent and the sound fade has ended.
    const i32 alpha = 255 - FadeAlpha();
    SetPictureOpacity(alpha);
    const bool soundDone = FadeSoundDone();
    return alpha == 0 && soundDone;
}

void MenuScene::OnMouse(int x, int y, int state, int /*move*/) {
    // Any nonzero state counts as pressed.
    gui_.OnMouse(x, y, state != 0);
}

}  // namespace vosk
