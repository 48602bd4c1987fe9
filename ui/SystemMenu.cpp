/*
 * Base plumbing shared by the panels. ShowLayer lists a layer that shows panel_ at opacity 0.
 * Update advances fade_ from the tick counter and copies the new opacity to that layer. HideLayer
 * removes the layer, or the destructor does when the panel did not. When fade_.Update reports that
 * the close has started, OnCloseStarted lets the derived panel react.
 */
#include "ui/SystemMenu.h"

#include "core/Rect.h"
#include "graphics/layers/CLayerManager.h"

namespace vosk {

SystemMenu::SystemMenu(SystemPanelEnvironment env) : env_(std::move(env)) {}

SystemMenu::~SystemMenu() {
    HideLayer();
}

bool SystemMenu::LoadPicture(ImageSurface& surface, const std::string& name) const {
    surface.Release();
    if (!env_.loadPicture || !env_.loadPicture(surface, name) || !surface.IsReady()) {
        surface.Release();
        return false;
    }
    return true;
}

void SystemMenu::ShowLayer() {
    // layerAdded_ takes the result of AddLayer, so if the layer is refused, HideLayer and
    // Invalidate do nothing.
    if (layerAdded_ || !env_.layers) return;
    layer_.InitWithSurface(&panel_);
    layer_.priority = kPriority;
    layer_.scaled = true;
    layer_.visible = true;
    layer_.opacity = 0;
    layerAdded_ = env_.layers->AddLayer(&layer_);
    env_.layers->SetOpacity(&layer_, 0);
    env_.layers->InvalidateLayer(&layer_, nullptr);
}

void SystemMenu::HideLayer() {
    if (!layerAdded_) return;
    env_.layers->InvalidateLayer(&layer_, nullptr);
    env_.layers->RemoveLayer(&layer_);
    layerAdded_ = false;
}

void SystemMenu::Invalidate(const Rect* area) {
    if (layerAdded_) env_.layers->InvalidateLayer(&layer_, area);
}

bool SystemMenu::OnRightClick() {
    if (!fade_.finished()) fade_.RequestClose();
    return true;
}

void SystemMenu::Update() {
    if (fade_.finished()) return;
    // Without a tick source, the fade is advanced with time 0.
    const u64 now = env_.ticks ? env_.ticks->load() : 0;
    const u8 before = fade_.opacity();
    if (fade_.Update(now)) OnCloseStarted();
    if (layerAdded_ && fade_.opacity() != before) env_.layers->SetOpacity(&layer_, fade_.opacity());
}

void FillStandIn(ImageSurface& surface, u32 argb) {
    surface.Release();
    if (!surface.Create(SystemMenu::kScreenWidth, SystemMenu::kScreenHeight, 32)) return;
    // Swaps the red and blue bytes: 0xFF102030 gives 0x302010, and 0xFF is passed on as the alpha.
    const u32 colorRef = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
    surface.Fill(nullptr, colorRef, argb >> 24);
}

}  // namespace vosk
