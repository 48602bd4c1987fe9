/*
 * Builds and tears down everything drawn around the render device. Init makes the device through
 * the registered maker, then creates the screen, transition and blank pictures, lists the effect
 * layer, and wires the layer manager and the notice display to them. Release undoes these steps.
 * Init calls Release first, so a second Init rebuilds from nothing.
 */
#include "shell/RenderSetup.h"

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/text/CNotifyMessage.h"
#include "shell/AppGlobals.h"
#include "shell/SceneMachine.h"
#include "shell/ScreenLayout.h"

namespace vosk {

namespace {

constexpr i32 kEffectLayerPriority = 930000;

}  // namespace

bool RenderSetup::Init(PlatformWindow& window, bool directDrawOnly) {
    // Clears any earlier device and its hooks, so a repeated Init does not leave the old device
    // wired to the layer manager or the notices.
    Release();
    device_ = MakeRenderDevice();
    // On failure device_ is reset before anything else is built, so Device() and Screen() answer
    // null and Release does nothing.
    if (!device_ || !device_->Init(&window, directDrawOnly)) {
        device_.reset();
        return false;
    }
    // The reduced size becomes the picture's size divided by 8: 1024 / 8 = 128 and 640 / 8 = 80.
    InitScreenLayout(8);
    GetLayerDoubleBuffer().BuildLayerBuffers();
    const i32 w = App().screenLayout.screenWidth;
    const i32 h = App().screenLayout.screenHeight;
    (void)App().render.screen.Create(w, h, 32);
    (void)App().render.transition[0].Create(w, h, 32);
    (void)App().render.transition[1].Create(w, h, 32);
    (void)App().render.blank.Create(1, 1, 32);
    App().render.blank.Clear();

    CLayerManager& layers = GetLayerManager();
    LayerEntry& effect = App().render.effectLayer;
    effect.Init();
    effect.priority = kEffectLayerPriority;
    effect.visible = true;
    // Blended over the stage like every layer an effect is lent; only a scroll that covers the
    // whole screen asks for a plain copy.
    effect.scaled = true;
    layers.AddLayer(&effect);
    layers.SetDirtyList(&GetDirtyRectList());
    layers.SetSceneHooks(&App().scenes);
    // Attach comes before InvalidateAll, so the whole-screen redraw composes into the screen
    // picture the device now holds.
    device_->Attach(&layers, &App().render.screen);
    layers.InvalidateAll();
    CNotifyMessage& notices = GetNotifyMessage();
    notices.SetLayerManager(&layers);
    RenderDevice* device = device_.get();
    // The lambda keeps the raw device pointer, which stays valid only until Release clears this
    // callback and then drops the device.
    notices.SetScreenRefresh([device] { device->UpdateScreen(); });
    return true;
}

void RenderSetup::Release() {
    // With no device nothing was built, so a Release on a setup that was never initialised, or one
    // already released, returns at once.
    if (!device_) return;
    GetNotifyMessage().Clear(false);
    GetNotifyMessage().SetScreenRefresh({});
    CLayerManager& layers = GetLayerManager();
    layers.RemoveLayer(&App().render.effectLayer);
    GetLayerDoubleBuffer().DestroyLayerBuffers();
    layers.SetSceneHooks(nullptr);
    // The device is detached before it is released, so it holds no pointers to the screen picture
    // freed below.
    device_->Attach(nullptr, nullptr);
    device_->Release();
    device_.reset();
    App().render.screen.Release();
    App().render.transition[0].Release();
    App().render.transition[1].Release();
    App().render.blank.Release();
}

ImageSurface* RenderSetup::Screen() const {
    // Answers null while there is no device, even though the App().render.screen object itself
    // always exists.
    return device_ ? &App().render.screen : nullptr;
}

}  // namespace vosk
