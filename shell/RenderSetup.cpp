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

ImageSurface& GetScreenSurface() {
    static ImageSurface surface;
    return surface;
}

ImageSurface& GetTransitionSurface(int index) {
    static ImageSurface surfaces[2];
    return surfaces[index & 1];
}

ImageSurface& GetBlankSurface() {
    static ImageSurface surface;
    return surface;
}

LayerEntry& GetGlobalEffectLayer() {
    static LayerEntry layer;
    return layer;
}

bool RenderSetup::Init(PlatformWindow& window, bool directDrawOnly) {
    Release();
    device_ = MakeRenderDevice();
    if (!device_ || !device_->Init(&window, directDrawOnly)) {
        device_.reset();
        return false;
    }
    InitScreenLayout(8);
    GetLayerDoubleBuffer().BuildLayerBuffers();
    const i32 w = App().screenLayout.screenWidth;
    const i32 h = App().screenLayout.screenHeight;
    (void)GetScreenSurface().Create(w, h, 32);
    (void)GetTransitionSurface(0).Create(w, h, 32);
    (void)GetTransitionSurface(1).Create(w, h, 32);
    (void)GetBlankSurface().Create(1, 1, 32);
    GetBlankSurface().Clear();

    CLayerManager& layers = GetLayerManager();
    LayerEntry& effect = GetGlobalEffectLayer();
    effect.Init();
    effect.priority = kEffectLayerPriority;
    effect.visible = true;
    // Blended over the stage like every layer an effect is lent; only a scroll that covers the
    // whole screen asks for a plain copy.
    effect.scaled = true;
    layers.AddLayer(&effect);
    layers.SetDirtyList(&GetDirtyRectList());
    layers.SetSceneHooks(&GetSceneMachine());
    device_->Attach(&layers, &GetScreenSurface());
    layers.InvalidateAll();
    CNotifyMessage& notices = GetNotifyMessage();
    notices.SetLayerManager(&layers);
    RenderDevice* device = device_.get();
    notices.SetScreenRefresh([device] { device->UpdateScreen(); });
    return true;
}

void RenderSetup::Release() {
    if (!device_) return;
    GetNotifyMessage().Clear(false);
    GetNotifyMessage().SetScreenRefresh({});
    CLayerManager& layers = GetLayerManager();
    layers.RemoveLayer(&GetGlobalEffectLayer());
    GetLayerDoubleBuffer().DestroyLayerBuffers();
    layers.SetSceneHooks(nullptr);
    device_->Attach(nullptr, nullptr);
    device_->Release();
    device_.reset();
    GetScreenSurface().Release();
    GetTransitionSurface(0).Release();
    GetTransitionSurface(1).Release();
    GetBlankSurface().Release();
}

ImageSurface* RenderSetup::Screen() const {
    return device_ ? &GetScreenSurface() : nullptr;
}

}  // namespace vosk
