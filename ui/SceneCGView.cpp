/*
 * Shows gallery pictures one at a time with a fade, lets the player scroll a picture larger than
 * the screen, and returns to the thumbnail gallery after the last picture or on a right click.
 * Load renders the next picture through a new StageRecord into the back surface of the screen
 * pair, captures old and new screens for the transition, and starts it. StepTransition runs the
 * fade and, when it ends, swaps the buffers and makes next_ the shown record. Start and Finish are
 * called repeatedly until they return true; firstCall_ separates their opening call from the steps
 * that follow.
 */
#include "ui/SceneCGView.h"

#include <algorithm>

#include "core/FileReader.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "platform/VirtualKeys.h"
#include "stage/StageRecord.h"
#include "ui/SceneMemoriesThumb.h"

namespace vosk {
namespace {

constexpr i32 kScreenWidth = ImageSurface::kScreenWidth;
constexpr i32 kScreenHeight = ImageSurface::kScreenHeight;
// The standard wheel delta for one notch.
constexpr i32 kWheelNotch = 120;

bool HasPicture(const std::string& name) {
    if (name.empty()) return false;
    FileReader* reader = GetPictureArchiveReader(kStagePictureSlot);
    if (!reader || !reader->OpenEntry(name)) return false;
    (void)reader->CloseEntry();
    return true;
}

// The view's corner within the picture; a picture no larger than the screen stays at 0.
i32 ClampView(i32 value, i32 pictureSize, i32 screenSize) {
    // For example, with a width of 1600, 700 clamps to 576. A picture 800 wide gives a negative
    // limit, so the result is 0.
    return std::max(0, std::min(value, pictureSize - screenSize));
}

}  // namespace

SceneCGView::SceneCGView(MenuSceneEnvironment env, GalleryServices services, i32 list, i32 page,
                         std::vector<std::string> names)
    : env_(std::move(env)),
      services_(std::move(services)),
      list_(list),
      page_(page),
      names_(std::move(names)) {
    // The transition is handed to the services once, at construction.
    if (services_.bindTransition) services_.bindTransition(transition_);
}

SceneCGView::~SceneCGView() {
    // The transition is finished before the records it shows are released.
    transition_.Finish();
    next_.reset();
    current_.reset();
    // Whatever the end left on the screen pair (the last picture when "BLACK.png" is missing)
    // must not show under the next scenes.
    LayerDoubleBuffer& buffers = services_.Buffers();
    if (buffers.IsBuilt()) {
        // The current surface of the pair is filled and invalidated.
        buffers.Surface(kScreenPair, buffers.CurrentIndex()).Fill(nullptr, 0, 255);
        Layers().InvalidateLayer(&buffers.Layer(kScreenPair, buffers.CurrentIndex()), nullptr);
    }
}

CLayerManager& SceneCGView::Layers() const {
    // The environment's layer manager, when given, is used instead of the global one.
    return env_.layers ? *env_.layers : GetLayerManager();
}

std::string SceneCGView::ShownName() const {
    return current_ ? current_->GetStagePictureName() : std::string();
}

bool SceneCGView::Load(const std::string& name) {
    LayerDoubleBuffer& buffers = services_.Buffers();
    // On failure nothing changes. Advance then tries the next name.
    if (!buffers.IsBuilt() || !HasPicture(name)) return false;
    next_.reset();
    // Each new picture starts with its top-left corner at the screen's corner.
    viewX_ = viewY_ = 0;
    ImageSurface& target = buffers.BackSurface(kScreenPair);
    target.Fill(nullptr, 0, 255);
    AnimaterServices animaters;
    animaters.layers = &Layers();
    next_ = std::make_unique<StageRecord>(&target, nullptr, animaters);
    next_->RenderStand(name, 0, 0);

    CLayerManager& layers = Layers();
    // From receives the screen as shown. A swap exposes the buffer holding the new picture, which
    // is rendered into To, and a second swap restores the old picture until the fade ends.
    if (ImageSurface* from = transition_.From(); from && transition_.To()) {
        layers.RenderLayersTo(from, false, false);
        buffers.SwapLayerBuffers();
        layers.RenderLayersTo(transition_.To(), false, false);
        buffers.SwapLayerBuffers();
    }
    // Any pending dirty rectangles are dropped after the captures.
    if (DirtyRectList* dirty = layers.GetDirtyList()) dirty->Clear();
    transition_.SetKind(0);
    transition_.SetSpeed(kFadeSpeed);
    // The clock first: the fade measures from the moment it starts.
    services_.Ticks().store(0);
    // changing_ is set even when there is no From surface and the transition is not started.
    if (transition_.From()) (void)transition_.Start();
    changing_ = true;
    return true;
}

bool SceneCGView::StepTransition() {
    if (!changing_) return false;
    // A true result means the fade is still running. finishRequested_, set by a click during the
    // change, is passed on to it.
    if (transition_.RunStep(finishRequested_)) return true;
    changing_ = finishRequested_ = false;
    LayerDoubleBuffer& buffers = services_.Buffers();
    // The buffer holding the new picture becomes current, is redrawn, and its record becomes the
    // shown one.
    buffers.SwapLayerBuffers();
    Layers().InvalidateLayer(&buffers.Layer(kScreenPair, buffers.CurrentIndex()), nullptr);
    current_ = std::move(next_);
    return false;
}

void SceneCGView::Advance() {
    // Names that fail to load are skipped. For example, with names a, missing and c, a click on a
    // goes straight to c. Past the last name, the view goes back to the gallery.
    while (++index_ < static_cast<i32>(names_.size())) {
        if (Load(names_[static_cast<size_t>(index_)])) return;
    }
    BackToGallery();
}

void SceneCGView::BackToGallery() {
    // Does nothing while a scene is already pending or when no setter is given.
    if (env_.hasPendingScene && env_.hasPendingScene()) return;
    if (!env_.setPendingScene) return;
    env_.setPendingScene(std::make_unique<SceneMemoriesThumb>(env_, services_, list_, page_));
}

bool SceneCGView::Start() {
    if (firstCall_) {
        firstCall_ = false;
        // The first name only: a missing one leaves the screen empty until the next click.
        index_ = 0;
        if (!names_.empty()) (void)Load(names_.front());
        return false;
    }
    if (StepTransition()) return false;
    // Resetting firstCall_ lets Finish begin with its own opening call.
    firstCall_ = true;
    return true;
}

bool SceneCGView::Finish() {
    if (firstCall_) {
        firstCall_ = false;
        finishRequested_ = false;
        (void)Load(kEndPicture);
        // When the end picture does load, changing_ is set and later calls step the fade.
        // Otherwise this returns true at once unless a change was already running.
        return !changing_;
    }
    // True once no change is running.
    return !StepTransition();
}

bool SceneCGView::Update() {
    // While a change runs, each update steps the fade; otherwise it updates the shown picture.
    if (changing_)
        StepTransition();
    else if (current_)
        current_->Update(nullptr);
    return true;
}

void SceneCGView::OnMouse(int /*x*/, int /*y*/, int state, int move) {
    // A press or a double click; a drag with the button held is no new click.
    if (state == 0 || move != 0) return;
    if (changing_)
        finishRequested_ = true;
    else
        Advance();
}

bool SceneCGView::OnRightClick() {
    BackToGallery();
    return true;
}

bool SceneCGView::OnKeyUp(int vk, i64 /*keyData*/) {
    switch (vk) {
        case kVkReturn:
            // Enter counts as a press.
            OnMouse(0, 0, 1, 0);
            break;
        case kVkLeft:
            ScrollBy(-kKeyStep, 0);
            break;
        case kVkRight:
            ScrollBy(kKeyStep, 0);
            break;
        case kVkUp:
            ScrollBy(0, -kKeyStep);
            break;
        case kVkDown:
            ScrollBy(0, kKeyStep);
            break;
        default:
            break;
    }
    return true;
}

void SceneCGView::OnWheel(int /*x*/, int /*y*/, int delta) {
    if (changing_ || !current_) return;
    // A positive delta scrolls back. For example, 240 gives -2 steps. A partial notch such as 60
    // gives 0 steps and is ignored.
    const i32 steps = -(delta / kWheelNotch);
    if (steps == 0) return;
    // A picture wider than the screen scrolls across; any other picture scrolls down.
    if (current_->StagePicture().GetWidth() > kScreenWidth)
        ScrollBy(steps * kWheelStep, 0);
    else
        ScrollBy(0, steps * kWheelStep);
}

void SceneCGView::ScrollBy(i32 dx, i32 dy) {
    if (!current_) return;
    const ImageSurface& picture = current_->StagePicture();
    const i32 x = ClampView(viewX_ + dx, picture.GetWidth(), kScreenWidth);
    const i32 y = ClampView(viewY_ + dy, picture.GetHeight(), kScreenHeight);
    // An unchanged corner, for example at an edge, skips the redraw.
    if (x == viewX_ && y == viewY_) return;
    viewX_ = x;
    viewY_ = y;
    // The picture is rendered again from the new corner, and the current layer is invalidated so
    // it shows.
    current_->RenderToSurface(x, y);
    LayerDoubleBuffer& buffers = services_.Buffers();
    Layers().InvalidateLayer(&buffers.Layer(kScreenPair, buffers.CurrentIndex()), nullptr);
}

}  // namespace vosk
