#pragma once
// The base of the two system panels: the panel's layer over every scene, fading in when it
// opens and out once it closes. Each panel draws its own picture onto `panel_` and does its own
// hit testing against fixed rectangles; input counts only while the panel is fully open.
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "shell/SystemPanel.h"
#include "ui/PanelFade.h"
#include "ui/SystemPanelEnvironment.h"

namespace vosk {

struct Rect;

class SystemMenu : public SystemPanel {
  public:
    static constexpr i32 kPriority = 1990000;
    static constexpr i32 kScreenWidth = 1024;
    static constexpr i32 kScreenHeight = 640;

    explicit SystemMenu(SystemPanelEnvironment env);
    ~SystemMenu() override;
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    // A right click closes the panel, once it is open (a click during the opening fade waits).
    bool OnRightClick() override;
    void Update() override;
    bool IsFinished() override { return fade_.finished(); }
    void OnNotify(int) override {}

    const ImageSurface& Picture() const { return panel_; }
    const PanelFade& Fade() const { return fade_; }

  protected:
    // Lists the layer showing `panel_` (invisible at first) with the layer manager.
    void ShowLayer();
    // Takes the layer out again; the destructor does it when the panel did not.
    void HideLayer();
    // `area` of the panel changed (null: all of it).
    void Invalidate(const Rect* area);
    // Called in the frame in which a requested close starts the closing fade.
    virtual void OnCloseStarted() {}
    // Loads a "sys" picture; false (and the surface left empty) when it cannot be loaded.
    bool LoadPicture(ImageSurface& surface, const std::string& name) const;

    SystemPanelEnvironment env_;
    PanelFade fade_;
    ImageSurface panel_;

  private:
    LayerEntry layer_;
    bool layerAdded_ = false;
};

// A surface of the screen's size filled with one colour (0xAARRGGBB); what stands in for a
// picture that cannot be loaded.
void FillStandIn(ImageSurface& surface, u32 argb);

}  // namespace vosk
