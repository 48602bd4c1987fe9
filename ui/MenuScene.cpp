#include "ui/MenuScene.h"

#include <algorithm>

#include "core/TickClock.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pixels/AlphaBlit.h"
#include "ui/CRect.h"
#include "ui/GUIComponent.h"

namespace vosk {

MenuScene::MenuScene(MenuSceneEnvironment env)
    : env_(std::move(env)),
      layers_(env_.layers ? env_.layers : &GetLayerManager()),
      fadeTicks_(env_.fadeTicks ? env_.fadeTicks : &GetTickClock().effectTicks) {}

MenuScene::~MenuScene() {
    layers_->RemoveLayer(&pictureLayer_);
    layers_->RemoveLayer(&overlayLayer_);
}

bool MenuScene::BuildPictures(const std::string& pictureName, const std::string& hoverName,
                              ImageSurface& hover) {
    overlay_.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
    overlay_.Clear();
    if (!LoadPictureFromArchive(&picture_, env_.pictureSlot, pictureName, true)) {
        picture_.Release();
        return false;
    }
    if (!LoadPictureFromArchive(&hover, env_.pictureSlot, hoverName, true)) {
        hover.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
        hover.ResetFill();  // opaque red
    }
    ListLayers();
    return true;
}

void MenuScene::ListLayers() {
    pictureLayer_.AttachSurface(&picture_, true);
    pictureLayer_.priority = kPicturePriority;
    pictureLayer_.opacity = 0;
    // Blended by its opacity, so that the fade shows what lies beneath.
    pictureLayer_.scaled = true;
    overlayLayer_.AttachSurface(&overlay_, true);
    overlayLayer_.priority = kOverlayPriority;
    overlayLayer_.scaled = true;
    layers_->AddLayer(&pictureLayer_);
    layers_->AddLayer(&overlayLayer_);
    gui_.SetHandler(this);
}

void MenuScene::AddButton(GUIComponent& button, ImageSurface& image, const std::string& name,
                          const Rect& area, const ImageSurface& hover) {
    if (image.Create(area.Width(), area.Height(), 32)) {
        image.Clear();
        Blit(&image, &hover, &area, 0, 0);
    }
    button.SetLayer(layers_, &overlayLayer_);
    button.SetImages(nullptr, &image, &image);
    button.SetName(name);
    const CRect region(area.left, area.top, area.right, area.bottom);
    button.SetRegion(&region);
    gui_.Insert(&button, false);
}

void MenuScene::FinishBuild() {
    gui_.SetOwner(layers_);
    gui_.RedrawAll();
    phaseStart_ = true;
    ready_ = true;
}

bool MenuScene::RequestScene(MenuTarget target) {
    if (env_.hasPendingScene && env_.hasPendingScene()) return true;
    std::unique_ptr<Scene> scene = env_.makeScene ? env_.makeScene(target) : nullptr;
    if (!scene || !env_.setPendingScene) return false;
    return env_.setPendingScene(std::move(scene));
}

i32 MenuScene::FadeAlpha() const {
    const i64 ticks = static_cast<i32>(fadeTicks_->load());
    return static_cast<i32>(std::clamp<i64>(ticks * 10, 0, 255));
}

void MenuScene::SetPictureOpacity(i32 alpha) {
    if (pictureLayer_.opacity == alpha) return;
    pictureLayer_.opacity = alpha;
    layers_->InvalidateLayer(&pictureLayer_, nullptr);
}

bool MenuScene::Start() {
    // A scene that could not be built has nothing to fade; its Update ends the program.
    if (!ready_) return true;
    if (phaseStart_) {
        phaseStart_ = false;
        fadeTicks_->store(0);
        return false;
    }
    const i32 alpha = FadeAlpha();
    SetPictureOpacity(alpha);
    if (alpha < 255) return false;
    phaseStart_ = true;
    if (hoverAtOpen_) gui_.ClickAtCursor(false);
    return true;
}

bool MenuScene::FadeSoundDone() {
    if (fadeChannel_ < 0) return true;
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
    const i32 alpha = 255 - FadeAlpha();
    SetPictureOpacity(alpha);
    const bool soundDone = FadeSoundDone();
    return alpha == 0 && soundDone;
}

void MenuScene::OnMouse(int x, int y, int state, int /*move*/) {
    gui_.OnMouse(x, y, state != 0);
}

}  // namespace vosk
