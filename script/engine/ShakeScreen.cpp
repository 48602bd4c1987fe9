#include "script/engine/ShakeScreen.h"

#include <algorithm>
#include <cstdlib>

#include "core/Rect.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ScaledCopy.h"
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

constexpr u32 kOpaqueBlack = 0xFF000000u;
// The tilt hangs the picture from this point of its top edge, whatever the screen's width.
constexpr Point kTiltPivot{799, 0};

}  // namespace

void ShakeScreen::Attach(CLayerManager* layers, i32 width, i32 height) {
    if (layers_ || !layers) return;
    if (!snapshot_.Create(width, height, 32) || !work_.Create(width, height, 32)) return;
    screen_.Attach(layers, width, height);
    layers_ = layers;
}

void ShakeScreen::Capture() {
    if (!Ready()) return;
    screen_.Hide();
    // Composed as the frame is: moved back, every shaken frame shows the colours of the last one.
    layers_->ComposeWhole(&snapshot_, true, false, true);
    zoomed_ = false;
}

void ShakeScreen::ShowMoved(Point offset) {
    if (!Ready()) return;
    const i32 w = snapshot_.GetWidth(), h = snapshot_.GetHeight();
    work_.Fill(nullptr, 0, 0xFF);
    const i64 dx = offset.x, dy = offset.y;
    // A move as large as the screen leaves nothing of the snapshot in view.
    if (std::abs(dx) < w && std::abs(dy) < h) {
        const Rect shown{
            static_cast<i32>(std::max<i64>(0, -dx)), static_cast<i32>(std::max<i64>(0, -dy)),
            static_cast<i32>(std::min<i64>(w, w - dx)), static_cast<i32>(std::min<i64>(h, h - dy))};
        (void)Blit(&work_, &snapshot_, &shown, static_cast<i32>(std::max<i64>(0, dx)),
                   static_cast<i32>(std::max<i64>(0, dy)));
    }
    screen_.Show(work_);
}

void ShakeScreen::ShowZoom(i32 step, i32 inset) {
    if (!Ready()) return;
    const i32 w = snapshot_.GetWidth(), h = snapshot_.GetHeight();
    if (!zoomed_) {
        // An inset that leaves nothing to enlarge shows the snapshot unchanged.
        const bool fits =
            inset > 0 && 2 * static_cast<i64>(inset) < w && 2 * static_cast<i64>(inset) < h;
        (void)work_.CopyFrom(&snapshot_);
        if (fits)
            StretchBlit(&work_, &snapshot_, Rect{0, 0, w, h},
                        Rect{inset, inset, w - inset, h - inset});
        zoomed_ = true;
    }
    screen_.Show(step % 2 == 0 ? work_ : snapshot_);
}

void ShakeScreen::ShowRotation(double angle) {
    if (!Ready()) return;
    if (!screen_.IsShown()) screen_.Show(snapshot_);
    ImageSurface* shown = screen_.Picture();
    const Point centre{snapshot_.GetWidth() / 2, snapshot_.GetHeight() / 2};
    RotateBlit(&work_, &snapshot_, centre, centre, kOpaqueBlack, angle);
    const auto& routines = ActivePixelRoutines();
    for (i32 y = 0; y < shown->GetHeight(); ++y)
        routines.average_8888_8888(shown->PixelAddress(0, y), work_.PixelAddress(0, y),
                                   shown->GetWidth());
    screen_.Invalidate();
}

void ShakeScreen::ShowTilt(double angle) {
    if (!Ready()) return;
    RotateBlit(&work_, &snapshot_, kTiltPivot, kTiltPivot, kOpaqueBlack, angle);
    screen_.Show(work_);
}

}  // namespace vosk
