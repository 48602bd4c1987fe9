#pragma once
// A self-contained picture panel: one surface shown whole on one layer of its own, centred on
// the screen, at a given priority. Panels with widgets derive from it and answer the slider
// events themselves. The panel owns its surface and layer; the layer leaves the layer manager
// when the panel is destroyed.
#include <memory>
#include <string>

#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "input/GUIHandler.h"

namespace vosk {

class CLayerManager;

class GUIPanel : public GUIHandler {
  public:
    // Hidden, with no layer listed. Null layer managers mean the global one everywhere below.
    explicit GUIPanel(CLayerManager* layers = nullptr);
    // A blank (transparent) 32-bit surface of the size.
    GUIPanel(i32 width, i32 height, i32 priority, CLayerManager* layers = nullptr);
    // A PNG file of the file system.
    GUIPanel(const std::string& path, i32 priority, CLayerManager* layers = nullptr);
    // A picture of an archive reader slot (0-9).
    GUIPanel(int archiveSlot, const std::string& name, i32 priority,
             CLayerManager* layers = nullptr);
    // A copy of an existing surface (null: an empty surface).
    GUIPanel(const ImageSurface* surface, i32 priority, CLayerManager* layers = nullptr);
    // Takes the layer out of the layer manager.
    ~GUIPanel() override;
    GUIPanel(const GUIPanel&) = delete;
    GUIPanel& operator=(const GUIPanel&) = delete;

    void OnButtonEnter(const std::string&) override {}
    void OnButtonLeave(const std::string&) override {}
    void OnButton(const std::string&) override {}

    // Called once the layer is placed.
    virtual void Tick() {}
    // Shows or hides the layer; the layer is marked dirty when that changes it.
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const { return visible_; }
    virtual void OnPanelHook(int, int, int, int) {}
    virtual bool IsReady() const { return true; }

    ImageSurface& Surface() { return surface_; }
    LayerEntry& Layer() { return layer_; }
    // A second picture that the panel keeps and frees (null: none).
    void SetSecondSurface(std::unique_ptr<ImageSurface> surface) { second_ = std::move(surface); }
    ImageSurface* GetSecondSurface() const { return second_.get(); }

  protected:
    i32 opacity_ = 255;

  private:
    // Shows the surface whole, centred, at the priority, and lists the layer.
    void Place(i32 priority);

    CLayerManager* layers_;
    bool visible_ = true;
    LayerEntry layer_;
    ImageSurface surface_;
    std::unique_ptr<ImageSurface> second_;
};

}  // namespace vosk
