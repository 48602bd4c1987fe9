/*
 * Fits the 1024x640 picture into a client area, offers a device that only composes layers into the
 * screen surface, and keeps a replaceable maker for the device the run uses.
 */
#include "shell/RenderDevice.h"

#include <cmath>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ImageSurface.h"
#include "platform/PlatformWindow.h"
#include "shell/AppGlobals.h"
#include "shell/WindowDisplayDevice.h"

namespace vosk {

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;

}  // namespace

PictureViewport FitPicture(int clientWidth, int clientHeight) {
    PictureViewport v;
    if (clientWidth <= 0 || clientHeight <= 0) return v;
    v.width = clientWidth;
    v.height = clientHeight;
    const double ratio = static_cast<double>(clientHeight) / clientWidth;
    const double picture = static_cast<double>(kPictureHeight) / kPictureWidth;
    // Within 0.01 of the picture's ratio, the whole client area is used and the picture is
    // slightly stretched.
    if (std::fabs(ratio - picture) >= 0.01) {
        // A wider client keeps its height. For example, 1920x1080 gives a width of 1080*1024/640 =
        // 1728 and an offsetX of 96.
        if (ratio <= picture) {
            v.width = clientHeight * kPictureWidth / kPictureHeight;
        } else {
            v.height = clientWidth * kPictureHeight / kPictureWidth;
        }
    }
    v.offsetX = (clientWidth - v.width) / 2;
    v.offsetY = (clientHeight - v.height) / 2;
    return v;
}

bool ComposeOnlyDevice::Init(PlatformWindow* window, bool /*directDrawOnly*/) {
    window_ = window;
    ready_ = true;
    UpdateViewport();
    return true;
}

void ComposeOnlyDevice::Attach(CLayerManager* layers, ImageSurface* screen) {
    layers_ = layers;
    screen_ = screen;
}

void ComposeOnlyDevice::UpdateScreen() {
    // Without layers or a dirty list nothing happens, and no flags are cleared.
    if (!ready_ || !layers_ || !layers_->GetDirtyList()) return;
    if (screen_ && screen_->IsReady() && layers_->IsChanged()) {
        // The frame is composed only when changed, but the dirty list and the changed flag are
        // reset either way.
        layers_->ComposeFrame(screen_, true, false, true);
    }
    layers_->GetDirtyList()->Clear();
    layers_->SetChanged(false);
}

void ComposeOnlyDevice::UpdateViewport() {
    if (!window_) return;
    int w = 0, h = 0;
    window_->ClientSize(&w, &h);
    // A zero client size keeps the last viewport.
    if (w > 0 && h > 0) viewport_ = FitPicture(w, h);
}

bool ComposeOnlyDevice::NeedsStretch() const {
    return viewport_.width != kPictureWidth || viewport_.height != kPictureHeight;
}

void SetRenderDeviceMaker(RenderDeviceMaker maker) {
    App().renderDeviceMaker = maker;
}

std::unique_ptr<RenderDevice> MakeRenderDevice() {
    // A maker installed through SetRenderDeviceMaker replaces the default WindowDisplayDevice.
    if (RenderDeviceMaker maker = App().renderDeviceMaker) return maker();
    return std::make_unique<WindowDisplayDevice>();
}

}  // namespace vosk
