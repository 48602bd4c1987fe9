/*
 * Adapts the process-wide display device to the RenderDevice interface by giving it a video output
 * created for the main window. Init builds the output, hands the display its settings source and
 * the scene hooks, sizes it to the picture and re-attaches any layers stored by an earlier Attach.
 * Release drops the output, and Rebuild re-runs Init with the window and flag it kept. Most calls
 * do nothing while there is no output.
 */
#include "shell/WindowDisplayDevice.h"

#include "core/DebugLog.h"
#include "graphics/layers/DisplayDevice.h"
#include "platform/PlatformWindow.h"
#include "platform/VideoOutput.h"
#include "shell/AppGlobals.h"
#include "shell/SceneMachine.h"
#include "shell/SystemParameters.h"

namespace vosk {

namespace {

constexpr i32 kPictureWidth = 1024;
constexpr i32 kPictureHeight = 640;

// Called by the display device to read its settings; without a parameters object it gets
// DisplaySettings' defaults.
DisplaySettings ReadSettings() {
    DisplaySettings settings;
    if (const SystemParameters* p = App().parameters) {
        settings.cursorControl = p->GetCursorControl();
        settings.bltOnce = p->GetBltOnce();
        settings.stretchAcc = p->GetStretchAcc();
        settings.stretchAA = p->GetStretchAA();
    }
    return settings;
}

}  // namespace

WindowDisplayDevice::WindowDisplayDevice() : display_(GetDisplayDevice()) {}

WindowDisplayDevice::~WindowDisplayDevice() {
    Release();
}

bool WindowDisplayDevice::Init(PlatformWindow* window, bool directDrawOnly) {
    // Releasing first lets Init run again on a live device, as Rebuild does, starting from no
    // output.
    Release();
    if (!window || !window->IsOpen()) return false;
    window_ = window;
    directDrawOnly_ = directDrawOnly;
    std::string error;
    output_ = VideoOutput::Create(window, &error);
    if (!output_) {
        WriteDebugLog("%s\n", error.c_str());
        return false;
    }
    display_.SetSettingsSource(ReadSettings);
    display_.SetSceneHooks(&App().scenes);
    if (display_.InitDisplayDevice(output_.get(), true, kPictureWidth, kPictureHeight,
                                   directDrawOnly) != kDisplayOk) {
        // Undoes the hooks and the output, so IsReady answers false after a failed start.
        Release();
        return false;
    }
    // Layers attached before Init, or before a rebuild, reach the new display here.
    if (layers_ || screen_) display_.Attach(layers_, screen_);
    return true;
}

void WindowDisplayDevice::Release() {
    // Without an output there is nothing to undo, so the destructor after a failed Init or an
    // earlier Release does nothing here.
    if (!output_) return;
    display_.Release();
    display_.SetSceneHooks(nullptr);
    output_.reset();
}

bool WindowDisplayDevice::Rebuild() {
    return Init(window_, directDrawOnly_);
}

bool WindowDisplayDevice::IsReady() const {
    return output_ && display_.IsReady();
}

std::string WindowDisplayDevice::PresentationName() const {
    // Said for a player: either way only what changed is drawn again, and no graphics card is
    // asked for; the modes differ only in where the processor draws it.
    const std::string drawing =
        std::string("Your computer's processor draws the picture") +
        (PresentsThroughDevice() ? " (no graphics card is needed)" : " straight into the window (-dd)") +
        ", and only the parts that change are drawn again.";
    const std::string renderer = output_ ? output_->RendererName() : std::string();
    // An output without a renderer name gets the sentence that no window shows the picture.
    if (renderer.empty()) return drawing + " No window shows it.";
    return drawing + " Window system: " + VideoOutput::VideoDriverName() + ".";
}

bool WindowDisplayDevice::PresentsThroughDevice() const {
    return display_.GetPresentMode() == 1;
}

void WindowDisplayDevice::Attach(CLayerManager* layers, ImageSurface* screen) {
    layers_ = layers;
    screen_ = screen;
    // The pointers are kept even without an output so that a later Init can attach them.
    if (output_) display_.Attach(layers, screen);
}

void WindowDisplayDevice::UpdateScreen() {
    if (output_) display_.UpdateScreen(false, true);
}

void WindowDisplayDevice::PresentFrame() {
    if (output_) display_.PresentFrame(false);
}

void WindowDisplayDevice::UpdateViewport() {
    if (output_) display_.UpdateViewport();
}

bool WindowDisplayDevice::NeedsStretch() const {
    return output_ && display_.NeedsStretch();
}

PictureViewport WindowDisplayDevice::Viewport() const {
    PictureViewport v;
    if (!output_) return v;
    const Rect& r = display_.GetOutputRect();
    // An empty or inverted output rectangle yields the default viewport.
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return v;
    v.width = r.right - r.left;
    v.height = r.bottom - r.top;
    v.offsetX = r.left;
    v.offsetY = r.top;
    return v;
}

void WindowDisplayDevice::SetPaused(bool paused) {
    display_.SetPaused(paused);
}

void WindowDisplayDevice::SetOverlay(const ImageSurface* overlay) {
    if (output_) display_.SetOverlay(overlay);
}

void WindowDisplayDevice::ClearTarget() {
    if (output_) display_.ClearTarget();
}

}  // namespace vosk
